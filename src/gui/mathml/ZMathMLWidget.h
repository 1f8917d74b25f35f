#pragma once

#include "gui/mathml/QtMmlWidget.h"

#include <QRect>

class MmlNode;
class QMimeData;

// The formula widget of the calculator: keeps a requested font size, can
// shrink its formula to fit (first by a smaller font, below 4 points by
// scaling the painter), can sit in the top-left corner, and reports presses
// and drags on the rows of a formula laid out as a table. GUI thread only.
class ZMathMLWidget : public QtMmlWidget
{
    Q_OBJECT

public:
    explicit ZMathMLWidget(QWidget* parent = nullptr);

    void SetBaseFontPointSize(int size);
    void _setBaseFontPointSize(int size);
    void SetScaleToFit(bool scale) { mScaleToFit = scale; }
    void SetAlignToTopLeft(bool align);
    bool SetMMLContent(const QString& text, QString* errorMsg = nullptr, int* errorLine = nullptr,
        int* errorColumn = nullptr);

    QRect rowRect(int row) const;
    MmlNode* FindDocumentTableNode() const;
    int FindMousedTableRow(QPoint pos, QRect* rowRect = nullptr, MmlNode** rowNode = nullptr);
    void StartDraggingEquationSnapshot(MmlNode* row, const QRect& rowRect, int rowIndex);

    double ScaleFactor() const { return mScaleFactor; }
    QSize NaturalSize() const { return mNaturalSize; }
    // The size of the formula as laid out now.
    QSize FormulaSize() const;

signals:
    void MMLTableRowPressed(int row);
    void MMLDragStarted(int row, QMimeData* mimeData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool RequiresScaleToFit(double& factor) const;
    bool PerformScaleToFit(double& factor);
    QRect RowDeviceRect(const MmlNode* row) const;

    bool mScaleToFit = false;
    bool mAlignToTopLeft = true;
    int mRequestedPointSize = 10;
    double mScaleFactor = 1.0;
    QSize mNaturalSize;
};
