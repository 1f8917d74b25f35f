#pragma once

#include "datacommon/enums/ZUnitEnums.h"

class ZDataValue;

// Converts data values between two units of one unit group of the unit table
// (ZUnitManager): from the in unit (the unit values are stored in) to the out
// unit (the unit they are shown in) and back. A small value object, copied
// freely; displays, meters, exports, conditions, the calculator and every
// bundle input hold their own.
//
// Each unit is described relative to its group's base unit: a value x in the
// base unit is x × scale + offset in the unit. Converting goes through the
// base unit, so offset units (°C, °F, K) convert correctly.
class ZUnitConverter
{
public:
    // Results of SetInUnit, SetOutUnit and SetupConversionParameters.
    struct SetupResult
    {
        enum Enum : int {
            Ready = 0, // conversion set up, or the units are equal
            UnitUnset = 1, // the in or the out unit is -1
            NotConvertible = 2 // different groups, or a unit row the table marks unusable
        };
    };

    // Both units unset; converts nothing.
    ZUnitConverter() = default;

    // Takes the unit; an unset out unit becomes the same unit. Then sets the
    // conversion up and returns the result. A unit equal to the current one
    // changes nothing and answers the result of the last set-up (Ready for a
    // new converter), so a pair that does not convert is never reported ready.
    int SetInUnit(ZData::UnitType::Enum unit);
    // The same with the roles of the two units swapped.
    int SetOutUnit(ZData::UnitType::Enum unit);

    // Recomputes the scales and offsets from the unit table. On any result
    // other than Ready with different units, values pass unconverted.
    int SetupConversionParameters();

    ZData::UnitType::Enum GetInUnit() const { return mInUnit; }
    ZData::UnitType::Enum GetOutUnit() const { return mOutUnit; }
    // True when the two units differ and convert into each other.
    bool IsConverting() const { return mConverting == 1; }

    // In place, in unit → out unit and back. Empty values, imaginary values,
    // equal units and units that do not convert leave the value as it is;
    // attribute bits always stay.
    void ConvertDataValueOut(ZDataValue& value) const;
    void ConvertDataValueIn(ZDataValue& value) const;
    // The numbers of real or text values, in place, as ConvertDataValueOut
    // converts each value.
    void ConvertNumbersOut(double* numbers, unsigned int count) const;

    // The single steps between a unit and the group's base unit, without the
    // guards of the two conversions above.
    void InToBase(ZDataValue& value) const;
    void OutToBase(ZDataValue& value) const;
    void BaseToIn(ZDataValue& value) const;
    void BaseToOut(ZDataValue& value) const;

    // True when converting would not change a value: the units are equal
    // (also both unset), or they convert with identical scale and offset.
    bool AreUnitsEquivalent() const;

private:
    int ComputeConversionParameters();
    bool ConvertsValue(const ZDataValue& value) const;

    int mConverting = 0; // 1 when both units are set, differ and convert
    ZData::UnitType::Enum mInUnit = ZData::UnitType::NoUnit;
    ZData::UnitType::Enum mOutUnit = ZData::UnitType::NoUnit;
    int mSetupResult = SetupResult::Ready;
    // Each unit relative to the group's base unit; never 0, never infinite.
    double mInScale = 1.0;
    double mInOffset = 0.0;
    double mOutScale = 1.0;
    double mOutOffset = 0.0;
};
