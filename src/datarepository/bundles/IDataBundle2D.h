#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZInterpolationMethod.h"

#include <QString>
#include <QVector>

class ZDataValue;
class ZStringValue;

namespace ZData {

// The consumer interface of the two-input (x/y) bundle: input 0 is x, input
// 1 is y, read row by row. Graphs, graph tools and tables use it; the
// histogram, spectrum and curve-fit interfaces extend it.
class IDataBundle2D : public IDataBundle
{
public:
    ~IDataBundle2D() override = default;

    // The smaller of the two inputs' non-preview sizes.
    virtual unsigned int GetAlignedNonPreviewDataSize() const = 0;
    // Both values are read; the x read's error first, else the y read's.
    virtual DataError::Enum GetDataPoint(unsigned int index, ZDataValue& x, ZDataValue& y) const = 0;
    virtual DataError::Enum GetDataPoint(unsigned int index, ZStringValue& x, ZStringValue& y) const = 0;
    // A run of points from index; count is lowered to the shorter input and
    // receives the number read. InvalidIndex at or past the end. Safe to call
    // from a worker thread.
    virtual DataError::Enum GetDataPointRangeAtIndex(
        unsigned int index, unsigned int& count, QVector<ZDataValue>& x, QVector<ZDataValue>& y) const = 0;
    virtual DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& out) const = 0;
    virtual DataError::Enum GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const = 0;
    // The answer comes as InterpolationCompletedEvent.
    virtual void RequestInterpolatedValuesForInputAt(
        InterpolationMethod::Enum method, const ZDataValue& value, unsigned int input)
        = 0;
    virtual void CancelInterpolatedValuesRequest() = 0;
    virtual DataError::Enum SetDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZDataValue& value)
        = 0;
    virtual DataError::Enum SetDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZStringValue& text)
        = 0;
    virtual void SetPreStartMode(int mode) = 0;
    virtual int GetPreStartMode() const = 0;
    virtual bool BundleHasRegularInterval() const = 0;
    virtual double GetBundleRegularInterval() const = 0;
    // Connects the unconnected input to the connected one's natural
    // independent variable; that input's index, or -1 (all bits set).
    virtual unsigned int ConnectToNaturalIndependent() = 0;
    virtual DataError::Enum SnapshotData(ExperimentUID& setID, unsigned int number, const QString& nameFormat)
        = 0;
    // Searches on a worker thread; the answer comes as
    // FindNearestPointCompleteEvent. x and y are in data units, the scales
    // make differences in x and y comparable; a set flag gives no answer.
    virtual void StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag) = 0;
    virtual void StopFindNearestDataPoint() = 0;

    // Selections over both inputs.
    virtual void AddSelections(unsigned int inputA, ZDataValue& fromA, ZDataValue& toA, ZSelection& outA,
        unsigned int inputB, ZDataValue& fromB, ZDataValue& toB, ZSelection& outB)
        = 0;
    virtual void AddSelections(ZSelection& a, ZSelection& b) = 0;
    virtual void UpdateSelections(
        unsigned int inputA, ZSelection& a, unsigned int inputB, ZSelection& b, bool force)
        = 0;
    virtual void DeleteSelections(const ExperimentUID& a, const ExperimentUID& b) = 0;
    virtual void SelectionActivationChanged(ZSelection& selection) = 0;

    // Excluded data and deletion, each step undoable.
    virtual DataError::Enum ExcludeCurrentSelection() = 0;
    virtual DataError::Enum ReverseLastExclude() = 0;
    virtual bool CanDeleteData() const = 0;
    virtual bool CanExcludeData() const = 0;
    virtual bool HasExcludedData() const = 0;
    virtual bool CurrentSelectionHasExcludedData() const = 0;
    virtual bool CurrentSelectionHasNonExcludedData() const = 0;
    virtual DataError::Enum IncludeCurrentSelection() = 0;
    virtual DataError::Enum IncludeAllData() = 0;
    virtual DataError::Enum ReverseLastInclude() = 0;
    virtual DataError::Enum DeleteSelectedData() = 0;
    virtual DataError::Enum DeleteExcludedData() = 0;
    virtual DataError::Enum DeleteExcludedSelectedData() = 0;
    virtual DataError::Enum ReverseLastDeleteData() = 0;

    // Prediction data sets (drawn by the user).
    virtual void CreateAndConnectToPredictionDataSets() = 0;
    virtual DataError::Enum AppendPredictionData(QVector<ZDataValue>& x, QVector<ZDataValue>& y) = 0;
    virtual DataError::Enum AppendPredictionData(const ZDataValue& x, const ZDataValue& y) = 0;
    virtual DataError::Enum ReverseLastPredictionDataAppend() = 0;
    virtual DataError::Enum DeleteCurrentPredictionDataSets() = 0;
    virtual void ReverseLastPredictionDataSetsDelete() = 0;
    // ValueNotFound outside the manual and pre-start recording modes.
    virtual DataError::Enum GetCurrentPreviewPoint(ZDataValue& x, ZDataValue& y) const = 0;
};

} // namespace ZData
