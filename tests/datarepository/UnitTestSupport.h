#pragma once

#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace LvTest {

// Codes of the unit table shipped in resources/Sensors/datasheets.xml.
namespace ShippedUnits {
constexpr ZData::UnitType::Enum Code(int code)
{
    return static_cast<ZData::UnitType::Enum>(code);
}
constexpr ZData::UnitType::Enum Seconds = Code(0x0100), Milliseconds = Code(0x0101), Minutes = Code(0x0103),
                                Hours = Code(0x0104);
// Temperature: °C is the base unit, °F has scale 1.8 and offset 32, K offset 273.15.
constexpr ZData::UnitType::Enum DegC = Code(0x0200), DegF = Code(0x0201), Kelvin = Code(0x0202);
constexpr ZData::UnitType::Enum KiloPascal = Code(0x0400), Atmosphere = Code(0x0407);
constexpr ZData::UnitType::Enum Meters = Code(0x0500), Centimeters = Code(0x0501), Millimeters = Code(0x0502),
                                Ft = Code(0x0504), Miles = Code(0x0505), Kilometers = Code(0x0506);
constexpr ZData::UnitType::Enum Feet = Code(0x050A); // a second code with the row of Ft
constexpr ZData::UnitType::Enum Hertz = Code(0x1F00);
} // namespace ShippedUnits

// Loads the shipped unit table the way start-up does.
inline bool LoadShippedUnitTable()
{
    ZModuleInstance::SetCommonResourcePath(QStringLiteral(LORVANTA_SOURCE_DIR "/resources"));
    return ZUnitManager::Initialize();
}

// Relative closeness for converted numbers of any size, absolute near zero.
inline void ExpectConvertedNear(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

} // namespace LvTest
