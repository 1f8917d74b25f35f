#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/adapters/ZAdapterToken.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <cstdint>

// The argument records of a bundle's consumer events and the bundle kind
// codes. The code that raises an event builds its record on the stack; the
// event passes it by reference and handlers must not keep it.
namespace ZData {

class IDataBundle;
class IDataInfo;
class IDataSource;

// What GetBundleType answers. Consumers store these numbers in their own
// files, so they never change.
struct BundleType
{
    enum Enum : int { OneInput = 0, TwoInput = 1, NInput = 2, FFT = 3, CurveFit = 4, Histogram = 5 };
};

// The bundle is being destroyed.
class ZDataBundleDeletedEventArgs : public ZEventArgs
{
public:
    explicit ZDataBundleDeletedEventArgs(IDataBundle* bundle)
        : mBundle(bundle)
    { }
    IDataBundle* mBundle;
};

// An input's source was deleted.
class ZInputDataSourceDeletedEventArgs : public ZEventArgs
{
public:
    ZInputDataSourceDeletedEventArgs(std::uint32_t input, IDataSource* source, bool recoverable)
        : mInputIndex(input)
        , mSource(source)
        , mRecoverable(recoverable)
    { }
    std::uint32_t mInputIndex;
    IDataSource* mSource;
    // The deletion can still be undone.
    bool mRecoverable;
};

// An input's source is about to change its type (another source takes its place).
class ZInputDataSourceTypeChangingEventArgs : public ZEventArgs
{
public:
    ZInputDataSourceTypeChangingEventArgs(std::uint32_t input, IDataSource* source, IDataSource* replacement,
        const ExperimentUID& newDataSetID, const ExperimentUID& oldDataSetID)
        : mInputIndex(input)
        , mSource(source)
        , mReplacement(replacement)
        , mNewDataSetID(newDataSetID)
        , mOldDataSetID(oldDataSetID)
    { }
    std::uint32_t mInputIndex;
    IDataSource* mSource;
    IDataSource* mReplacement;
    ExperimentUID mNewDataSetID;
    ExperimentUID mOldDataSetID;
};

// An input was connected to, disconnected from or moved to another source.
class ZInputDataSourceChangedEventArgs : public ZEventArgs
{
public:
    ZInputDataSourceChangedEventArgs(std::uint32_t input, IDataSource* source, IDataSource* previous)
        : mInputIndex(input)
        , mSource(source)
        , mPreviousSource(previous)
    { }
    std::uint32_t mInputIndex;
    // Null when the input is disconnected.
    IDataSource* mSource;
    IDataSource* mPreviousSource;
};

// Another source stands in for an input's source.
class ZInputDataSourceReplacedEventArgs : public ZEventArgs
{
public:
    ZInputDataSourceReplacedEventArgs(
        std::uint32_t input, IDataSource* source, IDataSource* previous, bool flag)
        : mInputIndex(input)
        , mSource(source)
        , mPreviousSource(previous)
        , mFlag(flag)
    { }
    std::uint32_t mInputIndex;
    IDataSource* mSource;
    IDataSource* mPreviousSource;
    // The replacement's flag, passed on unchanged.
    bool mFlag;
};

// An input was connected to, disconnected from or moved to another data set.
class ZInputDataSetChangedEventArgs : public ZEventArgs
{
public:
    ZInputDataSetChangedEventArgs(
        std::uint32_t input, const ExperimentUID& dataSetID, IDataInfo* dataSet, IDataInfo* previous)
        : mInputIndex(input)
        , mDataSetID(dataSetID)
        , mDataSet(dataSet)
        , mPreviousDataSet(previous)
    { }
    std::uint32_t mInputIndex;
    // NullSetID when the input has no data set now.
    ExperimentUID mDataSetID;
    IDataInfo* mDataSet;
    IDataInfo* mPreviousDataSet;
};

// An input's data set was deleted.
class ZInputDataSetDeletedEventArgs : public ZEventArgs
{
public:
    ZInputDataSetDeletedEventArgs(
        std::uint32_t input, const ExperimentUID& dataSetID, IDataInfo* dataSet, bool recoverable)
        : mInputIndex(input)
        , mDataSetID(dataSetID)
        , mDataSet(dataSet)
        , mRecoverable(recoverable)
    { }
    std::uint32_t mInputIndex;
    ExperimentUID mDataSetID;
    IDataInfo* mDataSet;
    bool mRecoverable;
};

// An input's base or display unit changed; -1 stands for no unit.
class ZInputUnitChangedEventArgs : public ZEventArgs
{
public:
    ZInputUnitChangedEventArgs(std::uint32_t input, UnitType::Enum previous, UnitType::Enum unit)
        : mInputIndex(input)
        , mPreviousUnit(previous)
        , mNewUnit(unit)
    { }
    std::uint32_t mInputIndex;
    UnitType::Enum mPreviousUnit;
    UnitType::Enum mNewUnit;
};

// The bundle's aligned rows changed: which rows, what happened to them, why,
// and what happened to the values underneath.
class ZBundleDataChangedEventArgs : public ZEventArgs
{
public:
    ZBundleDataChangedEventArgs(std::uint32_t firstRow, std::uint32_t lastRow, std::uint32_t rowMark,
        DataValueChangeAction::Enum rowChange, BundleDataChangeAction::Enum bundleAction,
        DataValueChangeAction::Enum valueAction, bool flag)
        : mFirstRow(firstRow)
        , mLastRow(lastRow)
        , mRowMark(rowMark)
        , mRowChange(rowChange)
        , mBundleAction(bundleAction)
        , mValueAction(valueAction)
        , mFlag(flag)
    { }
    std::uint32_t mFirstRow;
    std::uint32_t mLastRow;
    // The last common row, or the aligned row count before a reset.
    std::uint32_t mRowMark;
    DataValueChangeAction::Enum mRowChange;
    BundleDataChangeAction::Enum mBundleAction;
    DataValueChangeAction::Enum mValueAction;
    bool mFlag;
};

// The answer of a nearest-data-point search. The value pair is the point's
// value, the position pair its place on the graph (they differ only for the
// middle of a stacked histogram bar, whose value is the bin's count).
class ZFindNearestPointEventArgs : public ZEventArgs
{
public:
    ZFindNearestPointEventArgs() = default;
    ZFindNearestPointEventArgs(std::int32_t index, double valueX, double valueY, bool found, bool flag,
        double positionX, double positionY, double extra1, double extra2, bool hasSmallerX, bool hasLargerX)
        : mIndex(index)
        , mValueX(valueX)
        , mValueY(valueY)
        , mFound(found)
        , mFlag(flag)
        , mPositionX(positionX)
        , mPositionY(positionY)
        , mExtra1(extra1)
        , mExtra2(extra2)
        , mHasSmallerX(hasSmallerX)
        , mHasLargerX(hasLargerX)
    { }
    // Row (or bin) of the point.
    std::int32_t mIndex = 0;
    double mValueX = 0.0;
    double mValueY = 0.0;
    // This search found a point (always false for a histogram).
    bool mFound = false;
    // The request's flag, passed back.
    bool mFlag = false;
    double mPositionX = 0.0;
    double mPositionY = 0.0;
    double mExtra1 = 0.0;
    double mExtra2 = 0.0;
    // Some row lies left, respectively right, of the point.
    bool mHasSmallerX = false;
    bool mHasLargerX = false;
};

// Progress of a long alignment.
class ZProgressEventArgs : public ZEventArgs
{
public:
    // 0 start (value: the number of steps), 1 the number of steps, 2 one step
    // done (value 1), 3 finished.
    enum Kind : std::int32_t { Start = 0, StepCount = 1, StepDone = 2, Finished = 3 };

    ZProgressEventArgs(std::int32_t kind, std::int32_t value)
        : mKind(kind)
        , mValue(value)
    { }
    std::int32_t mKind;
    std::int32_t mValue;
};

// An adapter of an input's chain was added, changed or removed; a token is
// empty where there was, or is, no adapter.
class ZInputAdapterChangedEventArgs : public ZEventArgs
{
public:
    ZInputAdapterChangedEventArgs(std::uint32_t input, DataAdapterType::Enum type,
        const ZAdapterToken& previous, const ZAdapterToken& token)
        : mInputIndex(input)
        , mAdapterType(type)
        , mPreviousToken(previous)
        , mNewToken(token)
    { }
    std::uint32_t mInputIndex;
    DataAdapterType::Enum mAdapterType;
    ZAdapterToken mPreviousToken;
    ZAdapterToken mNewToken;
};

} // namespace ZData
