#include "gui/text/ZTextElement.h"

#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"
#include "gui/text/QFontHelper.h"

#include <QFontMetricsF>
#include <QPainter>

ZTextElement::ZTextElement(QGraphicsItem* parent)
    : QGraphicsWidget(parent)
{
    Initialise();
}

ZTextElement::ZTextElement(const QString& text, QGraphicsItem* parent)
    : QGraphicsWidget(parent)
    , mText(text)
{
    Initialise();
    updateGeometry();
}

void ZTextElement::Initialise()
{
    mTextOption.setAlignment(Qt::Alignment(mTextFlags));
    mTextOption.setWrapMode(QTextOption::NoWrap);
    QFont widgetFont = font();
    widgetFont.setPixelSize(12);
    setFont(widgetFont);
}

void ZTextElement::setText(const QString& text)
{
    mText = text;
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    if (!locale.GetApplicationUsesEuropeanNumerals() && mText.size() > 1 && mText.startsWith(QLatin1Char('-'))
        && locale.GetApplicationNonEuropeanNumerals().contains(mText.at(1)))
        mText.prepend(QStringHelper::mRightToLeftMarker);
    updateGeometry();
    update();
}

void ZTextElement::SetTextFont(QFont& textFont)
{
    setFont(textFont);
    updateGeometry();
}

void ZTextElement::SetFontPixelSize(int size)
{
    QFont widgetFont = font();
    widgetFont.setPixelSize(size);
    setFont(widgetFont);
    updateGeometry();
}

void ZTextElement::SetShowBoldText(bool show)
{
    mShowBoldText = show;
    QFont widgetFont = font();
    widgetFont.setWeight(show ? QFont::Bold : QFont::Normal);
    setFont(widgetFont);
}

void ZTextElement::SetVerticalOrientation(bool vertical)
{
    mVerticalText = vertical;
    setRotation(vertical ? -90 : 0);
}

void ZTextElement::SetScaleFontToFitBounds(bool scale)
{
    mScaleFontToFitBounds = scale;
    if (scale) {
        mAutoFitHeight = false;
        mAutoFitWidth = false;
    }
}

void ZTextElement::SetAutoFitDisplayHeightToText(bool fit)
{
    mAutoFitHeight = fit;
    if (fit)
        mBoundsFitter(true);
}

void ZTextElement::SetAutoFitDisplayWidthToText(bool fit)
{
    mAutoFitWidth = fit;
    if (fit)
        mBoundsFitter(true);
}

void ZTextElement::ScaleFontToFitBounds()
{
    if (mScaleFontToFitBounds && !mText.isEmpty())
        mFontScaler(mText, mTextFlags);
}

void ZTextElement::ScaleBoundsToFitFont()
{
    if (mAutoFitHeight && mAutoFitWidth && !mText.isEmpty())
        mBoundsFitter(true);
}

QRectF ZTextElement::MeasureText(const QString& text) const
{
    const QRectF measured = QFontHelper::MeasureText(font(), text, mTextFlags, QRectF(QPointF(0, 0), size()));
    return measured.adjusted(-mMargin, -mMargin, mMargin, mMargin);
}

QRectF ZTextElement::MeasureTextContentBounds(int start, int end) const
{
    if (end < start)
        return QRectF(0, 0, 0, 0);
    return MeasureText(mText.mid(start, end - start));
}

QSizeF ZTextElement::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    Q_UNUSED(constraint);
    switch (which) {
    case Qt::PreferredSize: {
        int flags = mTextFlags;
        if (mTextOption.wrapMode() != QTextOption::NoWrap)
            flags |= Qt::TextWordWrap;
        const QRectF bounds = QFontMetricsF(font()).boundingRect(QRectF(), flags, mText);
        return bounds.size() + QSizeF(2 * mMargin, 2 * mMargin);
    }
    case Qt::MaximumSize:
        return QSizeF(16777215, 16777215);
    default:
        return QSizeF(0, 0);
    }
}

void ZTextElement::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    QGraphicsWidget::resizeEvent(event);
    if (mScaleFontToFitBounds && isVisible())
        ScaleFontToFitBounds();
}

void ZTextElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(mTextColor);
    painter->setFont(font());
    const QRectF area(QPointF(0, 0), size());
    if (mShowBoundingRect)
        painter->drawRect(area);
    QTextOption option = mTextOption;
    option.setAlignment(Qt::Alignment(mTextFlags));
    painter->drawText(
        QRectF(mMargin, mMargin, area.width() - mMargin, area.height() - mMargin), mText, option);
    if (mShowUnderlinedText) {
        const QRectF measured = QFontHelper::MeasureText(font(), mText, mTextFlags, area);
        const double y = measured.bottom() + 2;
        painter->drawLine(QPointF(measured.left(), y), QPointF(measured.right(), y));
    }
    painter->restore();
}
