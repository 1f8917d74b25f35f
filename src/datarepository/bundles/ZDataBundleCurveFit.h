#pragma once

#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/bundles/IDataBundleCurveFit.h"
#include "datarepository/bundles/ZComputedBundle2D.h"

#include <memory>

class QDomElement;
class ZCurveFit;

// The bundle kind through which a display fits a curve. It has no inputs and
// no data of its own: a curve-fit engine fits the points of the input bundle
// the display names, and the fitted curve is read through EvaluateAt. Point
// reads, selections, edits and saving make no sense for it and answer
// InvalidOperation or a neutral value. Made by the repository
// (CreateDataBundleCurveFit).
class ZDataBundleCurveFit : public ZComputedBundle2D<ZData::IDataBundleCurveFit>
{
    using Forwarder = ZComputedBundle2D<ZData::IDataBundleCurveFit>;

public:
    explicit ZDataBundleCurveFit(ZData::IDataBundleOwner* owner);
    ~ZDataBundleCurveFit() override;

    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    // ---- The fit ----
    void SetInputBundle(ZData::IDataBundle2D* bundle) override;
    QString GetInputSourceName() const override;
    void SetFunction(ZData::IDataCurveFitFunction* function) override;
    void SetParams(const QVector<ZData::CurveFit::Params>& params) override;
    void SetResultsFromOpen(
        const QVector<ZData::CurveFit::Params>& params, ZData::CurveFit::Error status) override;
    QVector<ZData::CurveFit::Params> GetParams() const override;
    bool GetIgnorePreviewData() const override;
    void SetIgnorePreviewData(bool ignore) override;
    void SetMaxIterations(unsigned int iterations) override;
    unsigned int GetMaxIterations() const override;
    ZData::CurveFit::Error GetLastError() const override;
    double GetMeanSquaredError() const override;
    double GetLinearCorrelationCoefficient() const override;
    unsigned int GetFitParameterCount() const override;
    ZData::CurveFit::Func GetFitFunctionType() const override;
    ExperimentUID GetInputBundleID() const override;
    double GetInputDateTimeConversion(unsigned int input) override;
    void CancelFit() override;
    bool IsFitting() override;
    void EvaluateFit() override;
    // From the engine, on the thread that made the bundle.
    void CurveFitFinished() override;
    void UpdateProgress(unsigned int value) override;

    // The fitted curve at x; an empty value where the model has none.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& out) const override;

    // ---- Nothing to save, read, select or edit ----
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    int GetPreStartMode() const override { return ZDataBundle::GetPreStartMode(); }
    ZData::DataError::Enum SetDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZDataValue& value) override
    {
        return ZDataBundle::SetDataAtIndexForInput(input, index, independent, value);
    }
    ZData::DataError::Enum SetDataAtIndexForInput(unsigned int input, unsigned int index,
        const ZDataValue& independent, const ZStringValue& text) override
    {
        return ZDataBundle::SetDataAtIndexForInput(input, index, independent, text);
    }
    bool IsDiscreteData() const override { return false; }
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const override { return {}; }
    void SetAlignmentMode(ZData::ZAlignmentMode::Enum) override { }
    bool IsActivelyCollectingData() const override { return false; }
    bool IsActivelyReplayingData() const override { return false; }
    void ConnectInputToData(unsigned int, const ZDataToken&) override { }
    void DisconnectInputFromData(unsigned int) override { }
    void ChangeInputMeasurementConnection(unsigned int, const ExperimentUID&) override { }
    void ChangeInputDataConnection(unsigned int, const ExperimentUID&) override { }
    void LockInputDataSetTracking(unsigned int) override { }
    void UnlockInputDataSetTracking(unsigned int) override { }
    bool IsInputTrackingDataSets(unsigned int) const override { return false; }
    void SetLatestDataSetTrackingModeForInput(unsigned int, int) override { }
    int GetLatestDataSetTrackingModeForInput(unsigned int) const override { return {}; }
    void SetAllInputsTrackingModeForLatestDataSet(int) override { }
    int GetAllInputsTrackingModeForLatestDataSet() const override { return {}; }
    bool IsInputConnectedToDataSource(unsigned int) const override { return false; }
    bool IsInputConnectedToData(unsigned int) const override { return false; }
    ZData::DataError::Enum GetDataRangeForInput(unsigned int, ZDataValue&, ZDataValue&, bool&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum SetUnitForInput(unsigned int, ZData::UnitType::Enum) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZStatisticsInfo GetStatistics(unsigned int) const override { return ZStatisticsInfo(); }
    void SetSelectionScopeID(const ExperimentUID&) override { }
    ZSelection AddSelection(unsigned int, unsigned int, unsigned int) override
    {
        return ZSelection::EMPTY_SELECTION;
    }
    ZSelection AddSelection(unsigned int, ZDataValue&, ZDataValue&) override
    {
        return ZSelection::EMPTY_SELECTION;
    }
    ZSelection AddSelection(unsigned int) override { return ZSelection::EMPTY_SELECTION; }
    void UpdateSelection(unsigned int, ZSelection&, bool) override { }
    void DeleteSelection(unsigned int, const ExperimentUID&) override { }
    bool AnyInputHasSelections() const override { return false; }
    unsigned int GetNumberOfSelections(unsigned int) const override { return {}; }
    ZSelectionList GetSelectionList(unsigned int) const override { return {}; }
    void SetFrameMode(ZData::FrameMode::Enum) override { }
    ZData::FrameMode::Enum GetFrameMode() const override { return {}; }
    unsigned int GetBundleType() const override { return ZData::BundleType::CurveFit; }
    unsigned int GetAlignedNonPreviewDataSize() const override { return {}; }
    ZData::DataError::Enum GetDataPoint(unsigned int, ZDataValue&, ZDataValue&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataPoint(unsigned int, ZStringValue&, ZStringValue&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataPointRangeAtIndex(
        unsigned int, unsigned int&, QVector<ZDataValue>&, QVector<ZDataValue>&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetCurrentDataPoint(ZDataValue&, ZDataValue&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
    void RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Enum, const ZDataValue&, unsigned int) override
    { }
    void CancelInterpolatedValuesRequest() override { }
    void SetPreStartMode(int) override { }
    bool BundleHasRegularInterval() const override { return false; }
    double GetBundleRegularInterval() const override { return {}; }
    unsigned int ConnectToNaturalIndependent() override { return 0xFFFFFFFFu; }
    ZData::DataError::Enum SnapshotData(ExperimentUID&, unsigned int, const QString&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    void StartFindNearestDataPoint(double, double, double, double, bool) override { }
    void StopFindNearestDataPoint() override { }

private:
    std::unique_ptr<ZCurveFit> mEngine;
};
