#include "app/shell/LorvantaAppearance.h"

#include "base/log/ZAssert.h"

#include <QFontMetricsF>

namespace LorvantaAppearanceNs {

// Sizes by step (0 small, 1 medium, 2 large).
constexpr int kDisplayPixels[] = { 10, 14, 18 };
constexpr int kSmallDisplayPoints[] = { 8, 10, 12 };
constexpr int kStartScreenTitlePixels[] = { 16, 18, 20 };
constexpr int kEntryButtonPixels[] = { 18, 20, 24 };
constexpr int kStartScreenItemPixels[] = { 14, 16, 18 };
constexpr int kStartScreenSmallPixels[] = { 14, 16, 18 };

QFont Font(const char* family)
{
    QFont font(QString::fromLatin1(family));
    return font;
}

QLinearGradient Gradient(const QColor& start, const QColor& end)
{
    QLinearGradient gradient;
    gradient.setColorAt(0, start);
    gradient.setColorAt(0.5, start);
    gradient.setColorAt(1, end);
    return gradient;
}

QPen Pen(const QColor& colour, int width, bool cosmetic, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCosmetic(cosmetic);
    return pen;
}

} // namespace LorvantaAppearanceNs

LorvantaAppearance::LorvantaAppearance()
    : mDisplayFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mSmallDisplayFont(QFont().family())
    , mAlternateDisplayFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mStartScreenTitleFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mEntryButtonFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mStartScreenItemFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mStartScreenSmallFont(LorvantaAppearanceNs::Font("DejaVu Sans"))
    , mBackgroundBrush(Qt::white)
    , mEditFramePen(LorvantaAppearanceNs::Pen(QColor(0x2a, 0x55, 0xff), 1, false))
    , mEditFillBrush(QColor(0xe2, 0xe8, 0xfe))
    , mEditFillStrongBrush(QColor(0xbc, 0xca, 0xff))
    , mItemFramePen(LorvantaAppearanceNs::Pen(QColor(0x19, 0x19, 0x19), 2, true))
    , mCaptionPen(LorvantaAppearanceNs::Pen(QColor(0x5a, 0x5a, 0x5a), 1, false))
    , mCaptionMediumFont(QStringLiteral("Arial"), 12)
    , mCaptionLargeFont(QStringLiteral("Arial"), 14)
    , mCaptionSmallFont(QStringLiteral("Arial"), 10)
    , mSelectionOutlinePen(LorvantaAppearanceNs::Pen(QColor(0, 0, 180, 120), 2, true, Qt::DashLine))
    , mSelectionPen(LorvantaAppearanceNs::Pen(QColor(0, 0, 180, 120), 1, true))
    , mSelectionBrush(QColor(0, 0, 180, 120))
    , mSelectorOutlinePen(LorvantaAppearanceNs::Pen(Qt::black, 1, false))
    , mSelectorGradient(LorvantaAppearanceNs::Gradient(Qt::white, QColor(0xc8, 0xc8, 0xc8)))
    , mSelectorDarkGradient(
          LorvantaAppearanceNs::Gradient(QColor(0xc8, 0xc8, 0xc8), QColor(0x96, 0x96, 0x96)))
    , mSelectorActiveGradient(
          LorvantaAppearanceNs::Gradient(QColor(0xe9, 0xf6, 0xfd), QColor(0xa8, 0xd9, 0xf5)))
{
    mAlternateDisplayFont.setPointSizeF(QFont().pointSizeF());
    sAppearance = this;
    SetUseLegacyFonts(false, false);
    SetFontSizeStep(1);
}

LorvantaAppearance::~LorvantaAppearance()
{
    if (sAppearance == this)
        sAppearance = nullptr;
}

void LorvantaAppearance::ApplySizeStep()
{
    namespace Ns = LorvantaAppearanceNs;
    const int step = mFontSizeStep;
    mDisplayFont.setPixelSize(Ns::kDisplayPixels[step]);
    mSmallDisplayFont.setPointSize(Ns::kSmallDisplayPoints[step]);
    mStartScreenTitleFont.setPixelSize(Ns::kStartScreenTitlePixels[step]);
    mEntryButtonFont.setPixelSize(Ns::kEntryButtonPixels[step]);
    mStartScreenItemFont.setPixelSize(Ns::kStartScreenItemPixels[step]);
    mStartScreenSmallFont.setPixelSize(Ns::kStartScreenSmallPixels[step]);
}

void LorvantaAppearance::SetUseLegacyFonts(bool use, bool recoverable)
{
    mUsingLegacyFonts = use;
    if (use) {
        const double points = sLegacyFontScale * 8;
        for (QFont* font : { &mDisplayFont, &mAlternateDisplayFont, &mStartScreenTitleFont, &mEntryButtonFont,
                 &mStartScreenItemFont })
            font->setPointSizeF(points);
        mStartScreenSmallFont.setPixelSize(static_cast<int>(points));
    } else {
        // Integer metrics are not forced: Qt 5.15 deprecates that strategy.
        ApplySizeStep();
    }
    emit UpdateFontAppearance();
    emit UpdateLegacyFonts(mUsingLegacyFonts, recoverable);
}

void LorvantaAppearance::SetFontSizeStep(int step)
{
    if (!Z_EXPECTS(step >= 0 && step <= 2))
        return;
    mFontSizeStep = step;
    ApplySizeStep();
    mUsingLegacyFonts = false;
    emit UpdateFontAppearance();
}

int LorvantaAppearance::GetFittingFontPointSize(const QString& text, const QFont& font, double width)
{
    if (width < 10)
        return 8;
    int size = font.pointSize();
    QFont probe = font;
    if (QFontMetricsF(probe).horizontalAdvance(text) > width) {
        do {
            if (QFontMetricsF(probe).horizontalAdvance(text) > width) {
                --size;
                probe.setPointSize(size);
            } else {
                break;
            }
        } while (size >= 9);
        return size;
    }
    do {
        if (QFontMetricsF(probe).horizontalAdvance(text) < width) {
            ++size;
            probe.setPointSize(size);
        } else {
            break;
        }
    } while (size < 21);
    return size - 1;
}

void LorvantaAppearance::SetPrinterFriendly(bool printerFriendly)
{
    if (printerFriendly == mPrinterFriendly)
        return;
    mPrinterFriendly = printerFriendly;
    emit UpdateColorAppearance(printerFriendly);
}
