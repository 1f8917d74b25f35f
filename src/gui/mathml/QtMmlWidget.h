#pragma once

#include <QFrame>
#include <QObject>
#include <QPoint>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <memory>

class MmlDocument;
class QPainter;

// A framed widget that shows one formula of MathML presentation markup,
// centred, with point-size fonts. GUI thread only.
class QtMmlWidget : public QFrame
{
    Q_OBJECT

public:
    enum MmlFont { NormalFont = 0, FrakturFont, SansSerifFont, ScriptFont, MonospaceFont, DoublestruckFont };

    explicit QtMmlWidget(QWidget* parent = nullptr);
    ~QtMmlWidget() override;

    QString fontName(MmlFont type) const;
    void setFontName(MmlFont type, const QString& name);
    int baseFontPointSize() const;
    void setBaseFontPointSize(int size);

    bool setContent(const QString& text, QString* errorMsg = nullptr, int* errorLine = nullptr,
        int* errorColumn = nullptr);
    void dump() const;
    QSize sizeHint() const override;
    void clear();

    void setDrawFrames(bool drawFrames);
    bool drawFrames() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    MmlDocument* mmlDocument() const { return mDocument.get(); }

private:
    std::unique_ptr<MmlDocument> mDocument;
};

// One formula as a copyable value: loads MathML text, lays it out, paints it
// and writes it back with the "mml:" prefix. A new value (pixel fonts at 22
// pixels) is empty. GUI thread only.
class QtMmlDocument : public QObject
{
    Q_OBJECT

public:
    QtMmlDocument();
    QtMmlDocument(const QtMmlDocument& other);
    QtMmlDocument& operator=(const QtMmlDocument& other);
    ~QtMmlDocument() override;

    void clear();
    bool setContent(
        QString text, QString* errorMsg = nullptr, int* errorLine = nullptr, int* errorColumn = nullptr);
    QString toString() const;
    void paint(QPainter* painter, const QPoint& pos) const;
    QSize size() const;

    QString fontName(QtMmlWidget::MmlFont type) const;
    void setFontName(QtMmlWidget::MmlFont type, const QString& name);
    int baseFontPointSize() const;
    void setBaseFontPointSize(int size);
    int baseFontPixelSize() const;
    void setBaseFontPixelSize(int size);
    void setUsePixelFont(bool use);
    void dump() const;

    MmlDocument* mmlDocument() const { return mDocument.get(); }

    // Registers QSharedPointer<QtMmlDocument> with the meta-type system
    // under its own name; the rich-text formula format holds one.
    static int RegisterMetaType();

private:
    std::unique_ptr<MmlDocument> mDocument;
};

// QSharedPointer<QtMmlDocument> is a meta-type without a declaration: Qt
// declares shared pointers to QObject classes itself.
