#pragma once

namespace ZData {

// The fixed functions of a quick calculation; stored and saved as numbers.
// 0, 8 and numbers above 10 name no function.
struct QuickCalcType
{
    enum Enum : int {
        None = 0,
        Squared = 1,
        Cubed = 2,
        SquareRoot = 3,
        Inverse = 4,
        InverseSquared = 5,
        Negate = 6,
        NaturalLog = 7,
        StressStrainForceCalibration = 9,
        StressStrainPositionCalibration = 10
    };
};

} // namespace ZData
