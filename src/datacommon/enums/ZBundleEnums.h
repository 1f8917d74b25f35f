#pragma once

#include <QString>

// Codes of data bundles and their inputs' adapter chains: how inputs are
// aligned, what a bundle's data-changed notification reports, the kinds of
// adapter and the curve-fit model families. They are saved with bundles and
// carried in drag-and-drop data, so every value is fixed. Name tables are
// indexed by the value, filled during static initialisation and read-only
// afterwards.
namespace ZData {

struct ZAlignmentMode
{
    enum Enum : int { Undefined = 0, Index = 1, Time_Interleaved = 2, Time_Interpolated = 3 };

    static const QString names[4];

    static constexpr bool IsTimeBased(Enum m) { return m == Time_Interleaved || m == Time_Interpolated; }
};

// What a bundle's data-changed notification reports.
struct BundleDataChangeAction
{
    enum Enum : int {
        Undefined = 0,
        MeasurementDataChanged = 1,
        UnitChanged = 2,
        AlignmentModeChanged = 3,
        InputAddedRemoved = 4,
        InputChangedDataConnection = 5,
        AdapterChanged = 6,
        FrameModeChanged = 7,
        UserRequested = 8,
        BundleOpened = 9,
        CurveFitComplete = 10
    };

    static const QString names[13];
};

// The kind of a link in a bundle input's adapter chain.
struct DataAdapterType
{
    enum Enum : int {
        DataSet = 1000,
        Constant = 1001,
        Selection = 1002,
        UnitConverter = 1003,
        DataInput = 1004,
        QuickCalc = 1006,
        Offset = 1007,
        ConditionTester = 1008,
        SoftTrigger = 1009,
        Smooth = 1010,
        Frame = 1011,
        XOffset = 1012,
        PreviewFixedValue = 1013,
        PreviewFixedLength = 1014,
        PreviewSlidingWindow = 1015,
        PreviewFixedStringValue = 1016,
        DateTimeOffset = 1017
    };

    static constexpr bool IsPreviewAdapter(Enum t)
    {
        return t >= PreviewFixedValue && t <= PreviewFixedStringValue;
    }
};

namespace CurveFit {

// The model families of the curve fit.
enum Func : int {
    POLYNOMIAL = 0,
    POWER = 1,
    INVERSE = 2,
    INVERSE_SQUARE = 3,
    INVERSE_NTH = 4,
    EXPONENTIAL = 5,
    EXPONENTIAL_BASE_10 = 6,
    EXPONENTIAL_NATURAL = 7,
    INVERSE_EXPONENTIAL = 8,
    LOG = 9,
    LOG_BASE_10 = 10,
    LOG_NATURAL = 11,
    SINE = 12,
    GAUSSIAN = 13,
    GAUSSIAN_NORMALIZED = 14,
    SINE_DAMPED = 15,
    USER = 16,
    COSINE_SQUARED = 17,
    COSINE_HYPERBOLIC = 18
};

// Indexed by Func; COSINE_HYPERBOLIC has an empty entry.
extern const QString funcNames[19];

// The outcome of a fit; 0 to 11 are the minimiser's own outcome codes.
enum Error : int {
    SUCCESS_CONVERGENCE = 0,
    SUCCESS_SUM_SQUARES_SMALL = 1,
    SUCCESS_ERROR_SMALL = 2,
    SUCCESS_SUM_AND_ERROR_SMALL = 3,
    FAIL_ORTHO = 4,
    FAIL_MAX_ITERATONS = 5,
    FAIL_SUM_SQUARES_UNDERFLOW = 6,
    FAIL_ERROR_UNDERFLOW = 7,
    FAIL_ORTHO_UNDERFLOW = 8,
    FAIL_MEMORY = 9,
    INVALID_INPUT = 10,
    USER_CANCELED = 11,
    IN_PROGRESS = 12
};

} // namespace CurveFit

} // namespace ZData
