#include "base/types/ZColor.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ColorTestNs {

void PutDouble(unsigned char* at, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, at);
}

double GetDouble(const unsigned char* at)
{
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace ColorTestNs

TEST(ColorTest, ConstructorsPackARGB)
{
    EXPECT_EQ(ZColor().GetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(ZColor(0x12345678u).GetARGB(), 0x12345678u);
    EXPECT_EQ(ZColor(0x80, 0x11, 0x22, 0x33).GetARGB(), 0x80112233u);
    EXPECT_EQ(ZColor(0x11, 0x22, 0x33).GetARGB(), 0xFF112233u);
    EXPECT_EQ(ZColor(0xFF00FF00u), ZColor(0, 255, 0));
    EXPECT_NE(ZColor(0x00FF00u), ZColor(0, 255, 0));
}

TEST(ColorTest, LevelsAreTruncatedAndKeepTheLowByte)
{
    struct Case
    {
        double level;
        unsigned int byte;
    };
    const Case cases[] = {
        { 0.0, 0x00 }, { 1.0, 0xFF }, { 0.5, 0x7F }, // 127.5 truncates to 127
        { 0.999, 0xFE }, { 2.0, 0xFE }, // 510: low 8 bits
        { -1.0, 0x01 }, // -255: low 8 bits
        { std::numeric_limits<double>::quiet_NaN(), 0x00 }, { std::numeric_limits<double>::infinity(), 0x00 },
        { 1e300, 0x00 }, // a multiple of 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ZColor color(0x11223344u);
        color.SetRedLevel(c.level);
        EXPECT_EQ(color.GetARGB(), 0x11003344u | (c.byte << 16));
        color = ZColor(0x11223344u);
        color.SetAlphaLevel(c.level);
        EXPECT_EQ(color.GetARGB(), 0x00223344u | (c.byte << 24));
        color = ZColor(0x11223344u);
        color.SetGreenLevel(c.level);
        EXPECT_EQ(color.GetARGB(), 0x11220044u | (c.byte << 8));
        color = ZColor(0x11223344u);
        color.SetBlueLevel(c.level);
        EXPECT_EQ(color.GetARGB(), 0x11223300u | c.byte);
    }
    EXPECT_DOUBLE_EQ(ZColor(0x80000000u).GetAlphaLevel(), 128 / 255.0);
    EXPECT_DOUBLE_EQ(ZColor().GetAlphaLevel(), 1.0);
}

TEST(ColorTest, HexTextIsLowerCaseRGBWithoutAlpha)
{
    EXPECT_EQ(ZColor(255, 0, 0).GetRGBHexString(), QStringLiteral("#ff0000"));
    EXPECT_EQ(ZColor(0x00010A0Bu).GetRGBHexString(), QStringLiteral("#010a0b"));
}

TEST(ColorTest, FromHexTextReadsSixOrEightDigitsAndElseGivesWhite)
{
    struct Case
    {
        const char* text;
        unsigned int argb;
    };
    const Case cases[] = {
        { "#00ff00", 0xFF00FF00u },
        { "#00ff0080", 0x8000FF00u },
        { "#AbCdEf", 0xFFABCDEFu },
        { "#1234567", 0x07123456u }, // one alpha digit
        { "#0g0000", 0xFFFFFFFFu },
        { "#00ff0g", 0xFFFFFFFFu },
        { "#00ff00zz", 0xFFFFFFFFu },
        { "00ff00", 0xFFFFFFFFu },
        { "#00ff0", 0xFFFFFFFFu },
        { "#00ff0080a", 0xFFFFFFFFu },
        { "# 0ff00", 0xFFFFFFFFu }, // a blank is not a digit
        { "#+1ff00", 0xFFFFFFFFu }, // nor is a sign
        { "", 0xFFFFFFFFu },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZColor::FromRGBHexString(QString::fromLatin1(c.text)).GetARGB(), c.argb);
    }
    // Hex text round trip for an opaque colour.
    const ZColor color(0xFF3A7B9Cu);
    EXPECT_EQ(ZColor::FromRGBHexString(color.GetRGBHexString()), color);
}

TEST(ColorTest, BinaryFormIsFourLittleEndianDoublesAndRoundTrips)
{
    unsigned char buffer[40];
    std::memset(buffer, 0xAB, sizeof buffer);
    const ZColor color(0x80, 0x10, 0x20, 0xFF);

    EXPECT_EQ(color.SaveToBuffer(buffer, 31), 0);
    EXPECT_EQ(buffer[0], 0xAB); // nothing written
    EXPECT_EQ(color.SaveToBuffer(nullptr, 32), 0);

    ASSERT_EQ(color.SaveToBuffer(buffer, 40), 32);
    EXPECT_EQ(ColorTestNs::GetDouble(buffer), 128.0);
    EXPECT_EQ(ColorTestNs::GetDouble(buffer + 8), 16.0);
    EXPECT_EQ(ColorTestNs::GetDouble(buffer + 16), 32.0);
    EXPECT_EQ(ColorTestNs::GetDouble(buffer + 24), 255.0);
    EXPECT_EQ(buffer[32], 0xAB);

    ZColor opened;
    EXPECT_EQ(opened.OpenFromBuffer(buffer, 32), 32);
    EXPECT_EQ(opened, color);
}

TEST(ColorTest, OpenReadsOnlyWholeDoublesAndZeroesTheRest)
{
    unsigned char buffer[32];
    ColorTestNs::PutDouble(buffer, 200.0);
    ColorTestNs::PutDouble(buffer + 8, 100.0);
    ColorTestNs::PutDouble(buffer + 16, 50.0);
    ColorTestNs::PutDouble(buffer + 24, 25.0);

    struct Case
    {
        int size;
        int read;
        unsigned int argb;
    };
    const Case cases[] = {
        { 20, 16, 0xC8640000u },
        { 32, 32, 0xC8643219u },
        { 7, 0, 0x00000000u },
        { 8, 8, 0xC8000000u },
        { 0, 0, 0x00000000u },
        { -8, 0, 0x00000000u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ZColor color;
        EXPECT_EQ(color.OpenFromBuffer(buffer, c.size), c.read);
        EXPECT_EQ(color.GetARGB(), c.argb);
    }
    ZColor color;
    EXPECT_EQ(color.OpenFromBuffer(nullptr, 32), 0);
}

TEST(ColorTest, OpenTruncatesAndWrapsComponentsFromAFile)
{
    // Values of a damaged file: fractions, out of range, negative, not finite.
    unsigned char buffer[32];
    ColorTestNs::PutDouble(buffer, 255.9);
    ColorTestNs::PutDouble(buffer + 8, 256.0 + 7.0);
    ColorTestNs::PutDouble(buffer + 16, -1.0);
    ColorTestNs::PutDouble(buffer + 24, std::numeric_limits<double>::quiet_NaN());
    ZColor color;
    EXPECT_EQ(color.OpenFromBuffer(buffer, 32), 32);
    EXPECT_EQ(color.GetARGB(), 0xFF07FF00u);

    ColorTestNs::PutDouble(buffer, -std::numeric_limits<double>::infinity());
    ColorTestNs::PutDouble(buffer + 8, 1e19 + 3.0); // beyond every integer type
    EXPECT_EQ(color.OpenFromBuffer(buffer, 16), 16);
    EXPECT_EQ(color.GetARGB(), 0u); // 1e19 is a multiple of 256
}
