#pragma once

#include "gui/text/ZTextFitting.h"

#include <QColor>
#include <QGraphicsWidget>
#include <QString>
#include <QTextOption>

// A light, non-editable text label of the graphics scenes: one plain text in
// one font, alignment and colour, optionally underlined, bold, framed or
// turned vertical. Text and size are kept in step either by scaling the font
// to the bounds or by fitting the bounds to the text.
class ZTextElement : public QGraphicsWidget
{
    Q_OBJECT

public:
    explicit ZTextElement(QGraphicsItem* parent = nullptr);
    ZTextElement(const QString& text, QGraphicsItem* parent = nullptr);

    // Stores the text (an RTL mark goes before a minus sign followed by a
    // non-European digit) and updates the geometry.
    void setText(const QString& text);
    QString GetText() const { return mText; }
    void SetTextFont(QFont& font);
    void SetFontPixelSize(int size);
    void SetShowBoldText(bool show);
    bool GetShowBoldText() const { return mShowBoldText; }
    void SetShowUnderlinedText(bool show) { mShowUnderlinedText = show; }
    bool GetShowUnderlinedText() const { return mShowUnderlinedText; }
    void SetShowBoundingRect(bool show) { mShowBoundingRect = show; }
    bool GetShowBoundingRect() const { return mShowBoundingRect; }
    void SetShowTextBounds(bool show) { mShowTextBounds = show; }
    bool GetShowTextBounds() const { return mShowTextBounds; }
    void SetVerticalOrientation(bool vertical);
    bool IsVerticalText() const { return mVerticalText; }
    // Turning it on turns both auto-fit flags off.
    void SetScaleFontToFitBounds(bool scale);
    bool GetScaleFontToFitBounds() const { return mScaleFontToFitBounds; }
    void SetAutoFitDisplayHeightToText(bool fit);
    bool GetAutoFitDisplayHeightToText() const { return mAutoFitHeight; }
    void SetAutoFitDisplayWidthToText(bool fit);
    bool GetAutoFitDisplayWidthToText() const { return mAutoFitWidth; }
    void SetMinimumFontAllowed(int size) { mFontScaler.mMinFontSize = size; }
    int GetMinimumFontAllowed() const { return mFontScaler.mMinFontSize; }
    void SetMaximumFontAllowed(int size) { mFontScaler.mMaxFontSize = size; }
    int GetMaximumFontAllowed() const { return mFontScaler.mMaxFontSize; }
    int GetTextFlags() const { return mTextFlags; }
    void SetTextColor(const QColor& colour) { mTextColor = colour; }
    QColor GetTextColor() const { return mTextColor; }
    void SetTextFlags(int flags) { mTextFlags = flags; }
    double GetMargin() const { return mMargin; }
    void SetMargin(double margin) { mMargin = margin; }
    QTextOption GetTextOption() const { return mTextOption; }
    void SetTextOptionAlignment(Qt::Alignment alignment) { mTextOption.setAlignment(alignment); }

    void ScaleFontToFitBounds();
    void ScaleBoundsToFitFont();
    // The text's bounds in the element's font within its size and flags,
    // grown by the margin on every side.
    QRectF MeasureText(const QString& text) const;
    QRectF MeasureTextContentBounds(int start, int end) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void Initialise();

    bool mScaleFontToFitBounds = false;
    bool mShowTextBounds = false;
    bool mShowBoundingRect = false;
    bool mVerticalText = false;
    bool mShowUnderlinedText = false;
    bool mShowBoldText = false;
    bool mAutoFitHeight = true;
    bool mAutoFitWidth = true;
    double mMargin = 2.0;
    int mTextFlags = Qt::AlignCenter;
    QString mText;
    ZTextFontScalerFunctor mFontScaler { this };
    ZTextBoundsAutoFitFunctor mBoundsFitter { this };
    QColor mTextColor = Qt::black;
    QTextOption mTextOption;
};
