#include "base/types/ZColor.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace ZColorNs {

constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;

// The low 8 bits of a real truncated toward zero, as the legacy files and the
// level setters define it. Computed without a double-to-int conversion so that
// values read from a file that are huge, infinite or NaN cannot overflow;
// those give 0.
unsigned int LowByteOfTruncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double remainder = std::fmod(std::trunc(value), 256.0); // -255 .. 255
    return static_cast<unsigned int>(static_cast<int>(remainder)) & 0xFFu;
}

// -1 when the character is not a hexadecimal digit.
int HexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Parses text[from, from + count) as hexadecimal; false when any character is
// not a hexadecimal digit.
bool ParseHex(const QString& text, int from, int count, unsigned int& value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const int digit = HexDigitValue(text.at(i));
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned int>(digit);
    }
    return true;
}

} // namespace ZColorNs

ZColor::ZColor(unsigned char alpha, unsigned char red, unsigned char green, unsigned char blue)
    : mARGB((static_cast<unsigned int>(alpha) << ZColorNs::kAlphaShift)
        | (static_cast<unsigned int>(red) << ZColorNs::kRedShift)
        | (static_cast<unsigned int>(green) << ZColorNs::kGreenShift)
        | (static_cast<unsigned int>(blue) << ZColorNs::kBlueShift))
{ }

ZColor::ZColor(unsigned char red, unsigned char green, unsigned char blue)
    : ZColor(255, red, green, blue)
{ }

void ZColor::SetComponentLevel(int shift, double level)
{
    const unsigned int byte = ZColorNs::LowByteOfTruncated(level * 255.0);
    mARGB = (mARGB & ~(0xFFu << shift)) | (byte << shift);
}

void ZColor::SetAlphaLevel(double level)
{
    SetComponentLevel(ZColorNs::kAlphaShift, level);
}

void ZColor::SetRedLevel(double level)
{
    SetComponentLevel(ZColorNs::kRedShift, level);
}

void ZColor::SetGreenLevel(double level)
{
    SetComponentLevel(ZColorNs::kGreenShift, level);
}

void ZColor::SetBlueLevel(double level)
{
    SetComponentLevel(ZColorNs::kBlueShift, level);
}

double ZColor::GetAlphaLevel() const
{
    return ((mARGB >> ZColorNs::kAlphaShift) & 0xFFu) / 255.0;
}

QString ZColor::GetRGBHexString() const
{
    return QString::asprintf("#%02x%02x%02x", (mARGB >> ZColorNs::kRedShift) & 0xFFu,
        (mARGB >> ZColorNs::kGreenShift) & 0xFFu, (mARGB >> ZColorNs::kBlueShift) & 0xFFu);
}

ZColor ZColor::FromRGBHexString(const QString& text)
{
    const ZColor white;
    if (text.size() < 7 || text.size() > 9 || !text.startsWith(QLatin1Char('#')))
        return white;

    unsigned int red = 0, green = 0, blue = 0;
    if (!ZColorNs::ParseHex(text, 1, 2, red) || !ZColorNs::ParseHex(text, 3, 2, green)
        || !ZColorNs::ParseHex(text, 5, 2, blue))
        return white;
    unsigned int alpha = 255;
    if (text.size() > 7 && !ZColorNs::ParseHex(text, 7, text.size() - 7, alpha))
        return white;
    return ZColor(static_cast<unsigned char>(alpha), static_cast<unsigned char>(red),
        static_cast<unsigned char>(green), static_cast<unsigned char>(blue));
}

int ZColor::SaveToBuffer(unsigned char* buffer, int size) const
{
    if (!buffer || size < sBinarySize)
        return 0;
    const int shifts[]
        = { ZColorNs::kAlphaShift, ZColorNs::kRedShift, ZColorNs::kGreenShift, ZColorNs::kBlueShift };
    for (int i = 0; i < 4; ++i) {
        const double component = static_cast<double>((mARGB >> shifts[i]) & 0xFFu);
        quint64 bits = 0;
        std::memcpy(&bits, &component, sizeof bits);
        qToLittleEndian(bits, buffer + i * 8);
    }
    return sBinarySize;
}

int ZColor::OpenFromBuffer(const unsigned char* buffer, int size)
{
    const int shifts[]
        = { ZColorNs::kAlphaShift, ZColorNs::kRedShift, ZColorNs::kGreenShift, ZColorNs::kBlueShift };
    const int available = (buffer && size > 0) ? size / 8 : 0;
    const int count = available < 4 ? available : 4;
    unsigned int argb = 0;
    for (int i = 0; i < count; ++i) {
        const quint64 bits = qFromLittleEndian<quint64>(buffer + i * 8);
        double component = 0.0;
        std::memcpy(&component, &bits, sizeof component);
        argb |= ZColorNs::LowByteOfTruncated(component) << shifts[i];
    }
    mARGB = argb;
    return count * 8;
}
