#pragma once

#include <QString>

// A colour packed into 32 bits: alpha in bits 24-31, red 16-23, green 8-15,
// blue 0-7. The default is opaque white. The binary form (SaveToBuffer,
// OpenFromBuffer) is the colour record of the older desktop program's files:
// four little-endian doubles, alpha, red, green, blue, each 0 to 255.
class ZColor
{
public:
    static constexpr int sBinarySize = 32;

    ZColor() = default;
    ZColor(unsigned int argb)
        : mARGB(argb)
    { }
    ZColor(unsigned char alpha, unsigned char red, unsigned char green, unsigned char blue);
    ZColor(unsigned char red, unsigned char green, unsigned char blue);

    // The packed ARGB value.
    unsigned int GetARGB() const { return mARGB; }

    // level 0.0 to 1.0; the byte is level x 255 truncated toward zero, of
    // which the low 8 bits are kept.
    void SetAlphaLevel(double level);
    void SetRedLevel(double level);
    void SetGreenLevel(double level);
    void SetBlueLevel(double level);
    double GetAlphaLevel() const;

    // "#rrggbb" in lower case; alpha is not written.
    QString GetRGBHexString() const;
    // "#RRGGBB" or "#RRGGBBAA" (either case, one alpha digit allowed);
    // anything else gives opaque white.
    static ZColor FromRGBHexString(const QString& text);

    // Writes the 32-byte binary form and returns 32; returns 0 and writes
    // nothing when the buffer is null or smaller.
    int SaveToBuffer(unsigned char* buffer, int size) const;
    // Reads as many whole doubles as size allows (up to four); components not
    // read become 0. Returns the bytes read: 0, 8, 16, 24 or 32.
    int OpenFromBuffer(const unsigned char* buffer, int size);

    friend bool operator==(const ZColor& a, const ZColor& b) { return a.mARGB == b.mARGB; }
    friend bool operator!=(const ZColor& a, const ZColor& b) { return a.mARGB != b.mARGB; }

private:
    void SetComponentLevel(int shift, double level);

    unsigned int mARGB = 0xFFFFFFFFu;
};
