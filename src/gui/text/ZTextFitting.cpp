#include "gui/text/ZTextFitting.h"

#include "gui/text/QFontHelper.h"
#include "gui/text/ZTextElement.h"

#include <QFont>
#include <QtGlobal>

ZTextFontScalerFunctor::ZTextFontScalerFunctor(ZTextElement* element)
    : mTextElement(element)
{ }

int ZTextFontScalerFunctor::GetPixelSize() const
{
    return mTextElement ? mTextElement->font().pixelSize() : 0;
}

bool ZTextFontScalerFunctor::IsValidFontSize(float size) const
{
    return size >= float(mMinFontSize) && size <= float(mMaxFontSize);
}

float ZTextFontScalerFunctor::MakeValidFontSize(float size) const
{
    return qBound(float(mMinFontSize), size, float(mMaxFontSize));
}

void ZTextFontScalerFunctor::operator()(const QString& text, int flags)
{
    if (!mTextElement || text.isEmpty())
        return;
    const QRectF area(QPointF(0, 0), mTextElement->size());
    QFont font = mTextElement->font();
    const auto measure = [&](int pixelSize) {
        font.setPixelSize(pixelSize);
        return QFontHelper::MeasureTextContentBounds(font, text, 0, text.size(), flags, area);
    };
    const auto fits = [&](int pixelSize) { return area.contains(measure(pixelSize)); };

    const QRectF measured
        = QFontHelper::MeasureTextContentBounds(mTextElement->font(), text, 0, text.size(), flags, area);
    if (measured.width() <= 0 || measured.height() <= 0)
        return;
    const float ratio
        = qMin(float(area.width() / measured.width()), float(area.height() / measured.height()));
    if (ratio - 0.004f < 1.0f && ratio + 0.004f > 1.0f)
        return;
    int size = int(MakeValidFontSize(ratio * float(qMax(1, GetPixelSize()))));
    if (fits(size)) {
        // Grow while the next size up still fits.
        for (;;) {
            const int next = int(MakeValidFontSize(float(size + 1)));
            if (next == size || !fits(next))
                break;
            size = next;
        }
    } else {
        // Shrink to the first size that fits, or the minimum.
        for (;;) {
            const int next = int(MakeValidFontSize(float(size - 1)));
            if (next == size)
                break;
            size = next;
            if (fits(size))
                break;
        }
    }
    QFont result = mTextElement->font();
    result.setPixelSize(size);
    mTextElement->SetTextFont(result);
}

ZTextBoundsAutoFitFunctor::ZTextBoundsAutoFitFunctor(ZTextElement* element)
    : mTextElement(element)
{ }

void ZTextBoundsAutoFitFunctor::operator()(bool onlyAutoFitDimensions)
{
    if (!mTextElement)
        return;
    const bool fitWidth = mTextElement->GetAutoFitDisplayWidthToText();
    const bool fitHeight = mTextElement->GetAutoFitDisplayHeightToText();
    if (onlyAutoFitDimensions && !fitWidth && !fitHeight)
        return;
    // Includes fonts sized in points, whose pixel size is -1.
    if (mTextElement->font().pixelSize() < mMinFontSize)
        return;
    const QString text = mTextElement->GetText();
    const QRectF measured = mTextElement->MeasureTextContentBounds(0, text.size());
    QSizeF size = measured.size();
    if (onlyAutoFitDimensions) {
        if (!fitWidth)
            size.setWidth(mTextElement->size().width());
        if (!fitHeight)
            size.setHeight(mTextElement->size().height());
    }
    // The element keeps its place; only its size follows the text.
    if (QRectF(QPointF(0, 0), size) != QRectF(QPointF(0, 0), mTextElement->size()))
        mTextElement->setGeometry(QRectF(mTextElement->pos(), size));
}
