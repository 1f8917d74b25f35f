#include "base/format/EngineeringNotationConverter.h"

#include "base/format/DecimalPowers.h"

EngineeringNotationConverter EngineeringNotationConverter::sInstance;

namespace EngineeringNotationConverterNs {

struct Prefix
{
    UnitPrefixesType::Enum type;
    int power;
    const char* longName;
    char16_t abbreviation[3];
};

// In search order: descending powers, then the end mark (never returned).
constexpr Prefix kPrefixes[] = {
    { UnitPrefixesType::Yotta, 24, "yotta", u"Y" },
    { UnitPrefixesType::Zetta, 21, "zetta", u"Z" },
    { UnitPrefixesType::Exa, 18, "exa", u"E" },
    { UnitPrefixesType::Peta, 15, "peta", u"P" },
    { UnitPrefixesType::Tera, 12, "tera", u"T" },
    { UnitPrefixesType::Giga, 9, "giga", u"G" },
    { UnitPrefixesType::Mega, 6, "mega", u"M" },
    { UnitPrefixesType::Kilo, 3, "kilo", u"K" },
    { UnitPrefixesType::Hecto, 2, "hecto", u"h" },
    { UnitPrefixesType::Deka, 1, "deka", u"da" },
    { UnitPrefixesType::None, 0, "", u"" },
    { UnitPrefixesType::Deci, -1, "deci", u"d" },
    { UnitPrefixesType::Centi, -2, "centi", u"c" },
    { UnitPrefixesType::Milli, -3, "milli", u"m" },
    { UnitPrefixesType::Micro, -6, "micro", u"\u00B5" },
    { UnitPrefixesType::Nano, -9, "nano", u"n" },
    { UnitPrefixesType::Pico, -12, "pico", u"p" },
    { UnitPrefixesType::Femto, -15, "femto", u"f" },
    { UnitPrefixesType::Atto, -18, "atto", u"a" },
    { UnitPrefixesType::Zepto, -21, "zepto", u"z" },
    { UnitPrefixesType::Yocto, -24, "yocto", u"y" },
    { UnitPrefixesType::EndMark, 999, "end mark", u" " },
};

// The last entry a search may stop at: the end mark is never returned.
constexpr int kLastSearchable = 20;

QString LongNameAt(int index)
{
    return QString::fromLatin1(kPrefixes[index].longName);
}

QString AbbreviationAt(int index)
{
    return QString::fromUtf16(kPrefixes[index].abbreviation);
}

} // namespace EngineeringNotationConverterNs

int EngineeringNotationConverter::FindPrefixIndex(double exponent) const
{
    using namespace EngineeringNotationConverterNs;
    int index = 0;
    while (index < kLastSearchable && exponent < kPrefixes[index].power)
        ++index;
    return index;
}

int EngineeringNotationConverter::FindPrefixIndex(UnitPrefixesType::Enum type) const
{
    using namespace EngineeringNotationConverterNs;
    int index = 0;
    while (index < kLastSearchable && kPrefixes[index].type != type)
        ++index;
    return index;
}

int EngineeringNotationConverter::GetClosestExponent(double exponent)
{
    mCurrentIndex = FindPrefixIndex(exponent);
    return GetClosestExponent();
}

QString EngineeringNotationConverter::GetLongName(double exponent)
{
    mCurrentIndex = FindPrefixIndex(exponent);
    return GetLongName();
}

QString EngineeringNotationConverter::GetAbbreviationName(double exponent)
{
    mCurrentIndex = FindPrefixIndex(exponent);
    return GetAbbreviationName();
}

int EngineeringNotationConverter::GetClosestExponent() const
{
    return EngineeringNotationConverterNs::kPrefixes[mCurrentIndex].power;
}

QString EngineeringNotationConverter::GetLongName() const
{
    return EngineeringNotationConverterNs::LongNameAt(mCurrentIndex);
}

QString EngineeringNotationConverter::GetAbbreviationName() const
{
    return EngineeringNotationConverterNs::AbbreviationAt(mCurrentIndex);
}

int EngineeringNotationConverter::GetExponent(UnitPrefixesType::Enum type) const
{
    return EngineeringNotationConverterNs::kPrefixes[FindPrefixIndex(type)].power;
}

QString EngineeringNotationConverter::GetLongName(UnitPrefixesType::Enum type) const
{
    return EngineeringNotationConverterNs::LongNameAt(FindPrefixIndex(type));
}

QString EngineeringNotationConverter::GetAbbreviationName(UnitPrefixesType::Enum type) const
{
    return EngineeringNotationConverterNs::AbbreviationAt(FindPrefixIndex(type));
}

double EngineeringNotationConverter::Convert(
    double value, UnitPrefixesType::Enum first, UnitPrefixesType::Enum second) const
{
    return DecimalPowers::Scale(value, GetExponent(second) - GetExponent(first));
}
