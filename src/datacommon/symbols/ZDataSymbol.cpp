#include "datacommon/symbols/ZDataSymbol.h"

#include "base/log/ZAssert.h"
#include "base/xml/DomUtils.h"

#include <QDomElement>

#include <cmath>

namespace ZDataSymbolNs {

// Put into an empty standard list by the first symbol constructed before the
// renderer installs the real colours (alpha 0, as they always were).
constexpr unsigned int kFallbackColors[]
    = { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x0000FFFFu, 0x00FF00FFu, 0x00FFFF00u };

constexpr unsigned int kStandardColors[] = { 0xFF7F00FFu, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu,
    0xFFFF00FFu, 0xFFFF7F00u, 0xFFC84242u, 0xFF4242C8u, 0xFF42C842u, 0xFFC842C8u, 0xFF42C8C8u, 0xFFC88542u,
    0xFF4285C8u, 0xFFC84285u, 0xFF42C885u, 0xFF8542C8u, 0xFF85C842u, 0xFFC80000u, 0xFF0000C8u, 0xFF00C800u,
    0xFFC800C8u, 0xFF00C8C8u, 0xFFC86400u, 0xFF0064C8u, 0xFFC80064u, 0xFF00C864u, 0xFF6400C8u, 0xFF64C800u,
    0xFFB43C3Cu, 0xFF3C3CB4u, 0xFF3CB43Cu, 0xFFB43CB4u, 0xFF3CB4B4u, 0xFFB4783Cu, 0xFF3C78B4u, 0xFFB43C78u,
    0xFF3CB478u, 0xFF783CB4u, 0xFF78B43Cu, 0xFFB40000u, 0xFF0000B4u, 0xFF00B400u, 0xFFB400B4u, 0xFF00B4B4u,
    0xFFB45A00u, 0xFF005AB4u, 0xFFB4005Au, 0xFF00B45Au, 0xFF5A00B4u, 0xFF5AB400u };
static_assert(sizeof(kStandardColors) / sizeof(kStandardColors[0]) == 51, "51 standard colours");

// The shape value from which Reset starts, so that the next step gives 0.
constexpr int kShapeBeforeFirst = 9;

const QString kShapeAttribute = QStringLiteral("Shape");
const QString kRGBColorAttribute = QStringLiteral("RGBColor");
const QString kColorElement = QStringLiteral("Color");

} // namespace ZDataSymbolNs

// The list lives in a function-local static so that a symbol constructed
// during static initialisation of any file finds it ready.
QVector<ZColor>& ZDataSymbol::StandardColorList()
{
    static QVector<ZColor> list;
    return list;
}

QVector<ZColor>& ZDataSymbol::sStandardColors = ZDataSymbol::StandardColorList();
ZDataSymbol ZDataSymbol::sCurrentDataSymbol;
const ZDataSymbol ZDataSymbol::EmptySymbol(ZDataSymbol::NoShape);

const QString ZDataSymbol::AText = QStringLiteral("A");
const QString ZDataSymbol::RText = QStringLiteral("R");
const QString ZDataSymbol::GText = QStringLiteral("G");
const QString ZDataSymbol::BText = QStringLiteral("B");

ZDataSymbol::ZDataSymbol()
    : ZDataSymbol(DefaultShape)
{ }

ZDataSymbol::ZDataSymbol(SymbolShape shape)
    : mShape(shape)
{
    QVector<ZColor>& colors = StandardColorList();
    if (colors.isEmpty()) {
        for (unsigned int argb : ZDataSymbolNs::kFallbackColors)
            colors.append(ZColor(argb));
    }
    mColorIndex = colors.size() - 1;
    mColor = colors.at(mColorIndex);
}

void ZDataSymbol::SetShape(SymbolShape shape)
{
    if (shape == mShape)
        return;
    mShape = shape;
    mColorIndex = -1;
}

void ZDataSymbol::SetColor(const ZColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    mColorIndex = -1;
}

void ZDataSymbol::SetSymbol(SymbolShape shape, int size, const ZColor& color)
{
    if (shape == mShape && size == mSize && color == mColor)
        return;
    mShape = shape;
    mSize = size;
    mColor = color;
    mColorIndex = -1;
}

void ZDataSymbol::SetImageBackroundColor(const ZColor& color)
{
    mImageBackgroundColor = color;
}

void ZDataSymbol::NextShape()
{
    mShape = mShape >= LastShape ? FirstShape : static_cast<SymbolShape>(mShape + 1);
}

ZColor ZDataSymbol::NextColor()
{
    const QVector<ZColor>& colors = StandardColorList();
    if (colors.isEmpty()) {
        mColorIndex = -1;
        return mColor;
    }
    // An index from RestoreState or from a list that has since shrunk may lie
    // outside the list; it restarts at the first colour like -1 does.
    const int next = mColorIndex >= 0 && mColorIndex < colors.size() - 1 ? mColorIndex + 1 : 0;
    mColorIndex = next;
    mColor = colors.at(next);
    return mColor;
}

ZDataSymbol ZDataSymbol::NextSymbol()
{
    sCurrentDataSymbol.NextShape();
    sCurrentDataSymbol.NextColor();
    return sCurrentDataSymbol;
}

ZColor ZDataSymbol::NextColorOnly()
{
    Z_ASSERT(ZAssert::IsMainThread());
    return sCurrentDataSymbol.NextColor();
}

ZDataSymbol::SymbolShape ZDataSymbol::NextShapeOnly()
{
    Z_ASSERT(ZAssert::IsMainThread());
    sCurrentDataSymbol.NextShape();
    return sCurrentDataSymbol.mShape;
}

void ZDataSymbol::Reset()
{
    Z_ASSERT(ZAssert::IsMainThread());
    sCurrentDataSymbol.mColorIndex = StandardColorList().size() - 1;
    sCurrentDataSymbol.mShape = static_cast<SymbolShape>(ZDataSymbolNs::kShapeBeforeFirst);
}

ZDataSymbol::State ZDataSymbol::SaveState()
{
    return State { sCurrentDataSymbol.mColorIndex, sCurrentDataSymbol.mShape };
}

void ZDataSymbol::RestoreState(const State& state)
{
    Z_ASSERT(ZAssert::IsMainThread());
    sCurrentDataSymbol.mColorIndex = state.colorIndex;
    sCurrentDataSymbol.mShape = state.shape;
}

void ZDataSymbol::InitializeStandardColors()
{
    Z_ASSERT(ZAssert::IsMainThread());
    QVector<ZColor>& colors = StandardColorList();
    colors.clear();
    for (unsigned int argb : ZDataSymbolNs::kStandardColors)
        colors.append(ZColor(argb));
    Reset();
}

void ZDataSymbol::ClearAllStandardColors()
{
    Z_ASSERT(ZAssert::IsMainThread());
    StandardColorList().clear();
}

void ZDataSymbol::AddStandardColor(const ZColor& color)
{
    Z_ASSERT(ZAssert::IsMainThread());
    StandardColorList().append(color);
}

ZColor ZDataSymbol::HSVtoRGB(unsigned int hue, double saturation, double value)
{
    // Written so that NaN fails the range test.
    if (!(value >= 0.0 && value <= 1.0) || !(saturation >= 0.0 && saturation <= 1.0) || hue > 360)
        return ZColor(0u);

    const double h = (hue == 360 ? 0 : hue) / 60.0;
    const double c = saturation * value;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double m = value - c;

    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    switch (static_cast<int>(h)) {
    case 0:
        r = c;
        g = x;
        break;
    case 1:
        r = x;
        g = c;
        break;
    case 2:
        g = c;
        b = x;
        break;
    case 3:
        g = x;
        b = c;
        break;
    case 4:
        r = x;
        b = c;
        break;
    default:
        r = c;
        b = x;
        break;
    }
    const auto channel = [m](double level) { return static_cast<unsigned int>((level + m) * 255.0 + 0.5); };
    return ZColor(0xFF000000u + channel(r) * 0x10000u + channel(g) * 0x100u + channel(b));
}

void ZDataSymbol::Save(QDomElement& element)
{
    DomUtils::WriteInt(element, ZDataSymbolNs::kShapeAttribute, static_cast<int>(mShape));
    DomUtils::WriteInt(element, ZDataSymbolNs::kRGBColorAttribute, mColor.GetARGB());
}

void ZDataSymbol::Open(QDomElement& element)
{
    // A value that is present but unreadable counts as 0.
    if (element.hasAttribute(ZDataSymbolNs::kShapeAttribute)) {
        int shape = 0;
        DomUtils::ReadInt(element, ZDataSymbolNs::kShapeAttribute, shape);
        mShape = static_cast<SymbolShape>(shape);
    }

    const QDomElement colorElement = element.firstChildElement(ZDataSymbolNs::kColorElement);
    if (!colorElement.isNull()) {
        // The older form: four signed components added in 32-bit arithmetic
        // (unsigned here, so that odd values wrap instead of overflowing).
        const auto component = [&colorElement](const QString& name) {
            int value = 0;
            DomUtils::ReadInt(colorElement, name, value);
            return static_cast<unsigned int>(value);
        };
        mColor = ZColor(
            (component(AText) << 24) + (component(RText) << 16) + (component(GText) << 8) + component(BText));
    } else if (element.hasAttribute(ZDataSymbolNs::kRGBColorAttribute)) {
        unsigned int argb = 0;
        DomUtils::ReadInt(element, ZDataSymbolNs::kRGBColorAttribute, argb);
        mColor = ZColor(argb);
    }
}

bool operator==(const ZDataSymbol& a, const ZDataSymbol& b)
{
    return a.GetShape() == b.GetShape() && a.GetColor() == b.GetColor();
}

bool operator!=(const ZDataSymbol& a, const ZDataSymbol& b)
{
    return !(a == b);
}
