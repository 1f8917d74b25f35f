#pragma once

#include <QString>

// SI unit prefixes, numbered as stored by their users.
namespace UnitPrefixesType {

enum Enum {
    None = 0,
    Yotta = 1,
    Zetta = 2,
    Exa = 3,
    Peta = 4,
    Tera = 5,
    Giga = 6,
    Mega = 7,
    Kilo = 8,
    Hecto = 9,
    Deka = 10,
    Deci = 11,
    Centi = 12,
    Milli = 13,
    Micro = 14,
    Nano = 15,
    Pico = 16,
    Femto = 17,
    Atto = 18,
    Zepto = 19,
    Yocto = 20,
    EndMark = 21
};

} // namespace UnitPrefixesType

// The table of SI unit prefixes with their powers of ten, long names and
// abbreviations, looked up by power or by type. The lookups by power remember
// the entry found for the const accessors. One converter exists for the
// process (sInstance), used from the main thread.
class EngineeringNotationConverter
{
public:
    static EngineeringNotationConverter sInstance;

    EngineeringNotationConverter() = default;

    // The prefix with the largest power not above exponent (yotta for 24 and
    // more, yocto for anything below -24); remembered for the const forms.
    int GetClosestExponent(double exponent);
    QString GetLongName(double exponent);
    QString GetAbbreviationName(double exponent);
    int GetClosestExponent() const;
    QString GetLongName() const;
    QString GetAbbreviationName() const;
    int FindPrefixIndex(double exponent) const;

    // By type; an unknown type finds yocto.
    int GetExponent(UnitPrefixesType::Enum type) const;
    QString GetLongName(UnitPrefixesType::Enum type) const;
    QString GetAbbreviationName(UnitPrefixesType::Enum type) const;
    int FindPrefixIndex(UnitPrefixesType::Enum type) const;

    // value × 10^(power of second − power of first).
    double Convert(double value, UnitPrefixesType::Enum first, UnitPrefixesType::Enum second) const;

private:
    int mCurrentIndex = 0;
};
