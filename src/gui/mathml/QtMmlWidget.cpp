#include "gui/mathml/QtMmlWidget.h"

#include "gui/mathml/MmlDocument.h"

#include <QPaintEvent>
#include <QPainter>

// -- QtMmlWidget -------------------------------------------------------------

QtMmlWidget::QtMmlWidget(QWidget* parent)
    : QFrame(parent)
    , mDocument(std::make_unique<MmlDocument>())
{
    mDocument->setUsePixelFont(false);
}

QtMmlWidget::~QtMmlWidget() = default;

QString QtMmlWidget::fontName(MmlFont type) const
{
    return mDocument->fontName(type);
}

void QtMmlWidget::setFontName(MmlFont type, const QString& name)
{
    mDocument->setFontName(type, name);
    mDocument->layout();
    update();
}

int QtMmlWidget::baseFontPointSize() const
{
    return mDocument->baseFontPointSize();
}

void QtMmlWidget::setBaseFontPointSize(int size)
{
    if (size < 4)
        return;
    mDocument->setBaseFontPointSize(size);
    mDocument->layout();
    update();
}

bool QtMmlWidget::setContent(const QString& text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    const bool loaded = mDocument->setContent(text, errorMsg, errorLine, errorColumn);
    if (loaded)
        update();
    return loaded;
}

void QtMmlWidget::dump() const
{
    mDocument->dump();
}

QSize QtMmlWidget::sizeHint() const
{
    const QSize size = mDocument->size();
    if (size == QSize(0, 0))
        return QSize(100, 50);
    return size;
}

void QtMmlWidget::clear()
{
    mDocument->clear();
}

void QtMmlWidget::setDrawFrames(bool drawFrames)
{
    MmlDocument::sDrawFrames = drawFrames;
    update();
}

bool QtMmlWidget::drawFrames() const
{
    return MmlDocument::sDrawFrames;
}

void QtMmlWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (event->rect().intersects(contentsRect()))
        painter.setClipRegion(QRegion(contentsRect()));
    const QSize size = mDocument->size();
    mDocument->paint(&painter, QPoint((width() - size.width()) / 2, (height() - size.height()) / 2));
}

// -- QtMmlDocument -----------------------------------------------------------

QtMmlDocument::QtMmlDocument()
    : mDocument(std::make_unique<MmlDocument>())
{ }

QtMmlDocument::QtMmlDocument(const QtMmlDocument& other)
    : QObject()
    , mDocument(std::make_unique<MmlDocument>(*other.mDocument))
{ }

QtMmlDocument& QtMmlDocument::operator=(const QtMmlDocument& other)
{
    if (this != &other)
        mDocument = std::make_unique<MmlDocument>(*other.mDocument);
    return *this;
}

QtMmlDocument::~QtMmlDocument() = default;

void QtMmlDocument::clear()
{
    mDocument->clear();
}

bool QtMmlDocument::setContent(QString text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    return mDocument->setContent(text, errorMsg, errorLine, errorColumn);
}

QString QtMmlDocument::toString() const
{
    return mDocument->toString();
}

void QtMmlDocument::paint(QPainter* painter, const QPoint& pos) const
{
    mDocument->paint(painter, pos);
}

QSize QtMmlDocument::size() const
{
    return mDocument->size();
}

QString QtMmlDocument::fontName(QtMmlWidget::MmlFont type) const
{
    return mDocument->fontName(type);
}

void QtMmlDocument::setFontName(QtMmlWidget::MmlFont type, const QString& name)
{
    mDocument->setFontName(type, name);
}

int QtMmlDocument::baseFontPointSize() const
{
    return mDocument->baseFontPointSize();
}

void QtMmlDocument::setBaseFontPointSize(int size)
{
    mDocument->setBaseFontPointSize(size);
}

int QtMmlDocument::baseFontPixelSize() const
{
    return mDocument->baseFontPixelSize();
}

void QtMmlDocument::setBaseFontPixelSize(int size)
{
    mDocument->setBaseFontPixelSize(size);
}

void QtMmlDocument::setUsePixelFont(bool use)
{
    mDocument->setUsePixelFont(use);
}

void QtMmlDocument::dump() const
{
    mDocument->dump();
}

int QtMmlDocument::RegisterMetaType()
{
    static const int id = qRegisterMetaType<QSharedPointer<QtMmlDocument>>("QSharedPointer<QtMmlDocument>");
    return id;
}
