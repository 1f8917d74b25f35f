#include "base/format/EngineeringNotationConverter.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(UnitPrefixTest, LookupByPowerFindsTheLargestPrefixNotAbove)
{
    EngineeringNotationConverter converter;
    struct Case
    {
        double exponent;
        int power;
        const char* longName;
        const char* abbreviation;
    };
    const Case cases[] = {
        { 4.0, 3, "kilo", "K" },
        { 3.0, 3, "kilo", "K" },
        { 2.0, 2, "hecto", "h" },
        { 1.5, 1, "deka", "da" },
        { 0.5, 0, "", "" },
        { -0.5, -1, "deci", "d" },
        { -4.0, -6, "micro", "µ" },
        { 30.0, 24, "yotta", "Y" },
        { -30.0, -24, "yocto", "y" },
        { -24.0, -24, "yocto", "y" },
        { 9.0, 9, "giga", "G" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        EXPECT_EQ(converter.GetClosestExponent(c.exponent), c.power);
        // The const accessors answer for the entry just found.
        EXPECT_EQ(converter.GetClosestExponent(), c.power);
        EXPECT_EQ(converter.GetLongName().toStdString(), c.longName);
        EXPECT_EQ(converter.GetAbbreviationName().toStdString(), c.abbreviation);
        EXPECT_EQ(converter.GetLongName(c.exponent).toStdString(), c.longName);
        EXPECT_EQ(converter.GetAbbreviationName(c.exponent).toStdString(), c.abbreviation);
    }
    EXPECT_EQ(converter.FindPrefixIndex(4.0), 7);
    EXPECT_EQ(converter.FindPrefixIndex(-1000.0), 20); // the end mark is never reached
    EXPECT_EQ(converter.FindPrefixIndex(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(UnitPrefixTest, LookupByTypeAndConversion)
{
    const EngineeringNotationConverter& converter = EngineeringNotationConverter::sInstance;
    EXPECT_EQ(converter.GetExponent(UnitPrefixesType::Kilo), 3);
    EXPECT_EQ(converter.GetExponent(UnitPrefixesType::None), 0);
    EXPECT_EQ(converter.GetLongName(UnitPrefixesType::Micro).toStdString(), "micro");
    EXPECT_EQ(converter.GetAbbreviationName(UnitPrefixesType::Deka).toStdString(), "da");
    EXPECT_EQ(converter.FindPrefixIndex(UnitPrefixesType::Milli), 13);
    // An unknown type and the end mark find yocto.
    EXPECT_EQ(converter.FindPrefixIndex(static_cast<UnitPrefixesType::Enum>(99)), 20);
    EXPECT_EQ(converter.GetExponent(UnitPrefixesType::EndMark), -24);

    EXPECT_DOUBLE_EQ(converter.Convert(1.0, UnitPrefixesType::Kilo, UnitPrefixesType::None), 0.001);
    EXPECT_DOUBLE_EQ(converter.Convert(2.5, UnitPrefixesType::None, UnitPrefixesType::Milli), 0.0025);
    EXPECT_DOUBLE_EQ(converter.Convert(3.0, UnitPrefixesType::Mega, UnitPrefixesType::Mega), 3.0);
}
