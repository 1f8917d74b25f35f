#pragma once

namespace ZData {

// The statistics a bundle input reports; each indexes its entry in the
// statistics record's list of nine quantities.
struct StatisticType
{
    enum Enum : int {
        Minimum = 0,
        Maximum = 1,
        Mean = 2,
        StandardDeviation = 3, // of the sample, divided by n - 1
        Count = 4,
        MostProbableValue = 5,
        AreaUnderCurve = 6,
        RootMeanSquare = 7,
        ExaminedCount = 8 // points examined in the last completed pass
    };

    static constexpr int NumberOfStatistics = 9;
};

} // namespace ZData
