#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/bundles/IDataBundleFFT.h"
#include "datarepository/bundles/ZComputedBundle2D.h"

#include <limits>
#include <memory>

class IBundleDetail;
class ZNearestDataPoint;

// The FFT bundle: the amplitude spectrum of the latest window (16 to 8192
// samples) of one measurement. It reads the measurement against time through
// a two-input source bundle that it asks the repository for with itself as
// owner; every growth of the source data refreshes the spectrum, which its
// own two inputs hold (input 0 the frequencies in hertz, input 1 the
// amplitudes). Settings are saved as "BundleFFTProperties". Main thread only.
class ZDataBundleFFT : public ZUneditableBundle2D<ZData::IDataBundleFFT>, public ZData::IDataBundleOwner
{
    using Forwarder = ZUneditableBundle2D<ZData::IDataBundleFFT>;

public:
    // Doubles in the work area: twice the largest transform length.
    static constexpr unsigned int BufferSize = 16384;

    explicit ZDataBundleFFT(ZData::IDataBundleOwner* owner);
    ~ZDataBundleFFT() override;

    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    unsigned int GetBundleType() const override { return ZData::BundleType::FFT; }

    // ---- IDataBundleOwner (of the source bundle) ----
    QString GetBundleOwnerDescription() const override { return QStringLiteral("ZDataBundleFFT"); }
    bool RequiresZeroOffsetHandling() const override { return false; }
    bool CanDoDataSourceReplacement() const override { return true; }

    // ---- IDataBundleFFT ----
    void SetNormalization(bool normalize) override;
    void IncreaseSampleSize() override;
    void DecreaseSampleSize() override;
    unsigned int GetIdealSampleRequired() const override { return mIdealSamples; }
    bool GetNormalization() const override { return mNormalization; }
    unsigned int GetLastBuffPos() const override { return mLastBuffPos; }
    void SetBinSizeBasedOnXAxis(
        double minimum, double maximum, ZDataValue samplingFrequency, bool grow) override;
    unsigned int GetBuffPosSize() const override { return mBuffPosSize; }
    bool IsThresholdRamping() const override { return mThresholdRamping; }
    unsigned int GetCurrentSampleRequired() const override { return mCurrentSamples; }
    void CycleUpdateMode() override { mUpdateMode = mUpdateMode < 3 ? mUpdateMode + 1 : 0; }
    bool GetAuxiliaryFlag() const override { return false; }
    unsigned int GetUpdateMode() const override { return mUpdateMode; }
    void ResetBufferCounters() override;
    void CalculateFFTWithExistingData() override;
    ZData::DataError::Enum GetDataAtFrequency(double frequency, ZDataValue& x, ZDataValue& y) const override;
    void SetMaxPossibleNumberOfSamples(int samples) override;
    bool SetBinCount(unsigned int count) override;
    ZData::IDataBundle2D* GetSourceBundle() const override { return mSource; }

    double GetSamplingFrequency() const { return mSamplingFrequency; }
    double GetBinWidth() const { return mBinWidth; }
    double GetPeakAmplitude() const { return mPeakAmplitude; }

    // ---- IDataBundle2D ----
    unsigned int GetAlignedDataSize() const override { return SpectrumRows(); }
    unsigned int GetAlignedNonPreviewDataSize() const override { return SpectrumRows(); }
    ZData::DataError::Enum GetDataPoint(unsigned int index, ZDataValue& x, ZDataValue& y) const override;
    ZData::DataError::Enum GetDataPoint(unsigned int index, ZStringValue& x, ZStringValue& y) const override;
    ZData::DataError::Enum GetDataPointRangeAtIndex(unsigned int first, unsigned int& count,
        QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const override;
    void RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Enum, const ZDataValue&, unsigned int) override
    { }
    void CancelInterpolatedValuesRequest() override { }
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
    void SetPreStartMode(int) override { }
    int GetPreStartMode() const override { return ZDataBundle::GetPreStartMode(); }
    bool BundleHasRegularInterval() const override { return true; }
    double GetBundleRegularInterval() const override { return mBinWidth / mFrequencyDivisor; }
    unsigned int ConnectToNaturalIndependent() override { return 0; }

    // ---- IDataBundle ----
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    ZStatisticsInfo GetStatistics(unsigned int input) const override;
    ZData::DataError::Enum GetDataRangeForInput(
        unsigned int input, ZDataValue& minimum, ZDataValue& maximum, bool& flag) override;
    using Forwarder::ConnectInputToData;
    void ConnectInputToData(unsigned int input, const ZDataToken& token) override;
    void DisconnectInputFromData(unsigned int input) override;
    bool IsActivelyCollectingData() const override { return mSource && mSource->IsActivelyCollectingData(); }
    bool IsActivelyReplayingData() const override { return mSource && mSource->IsActivelyReplayingData(); }
    bool IsInputConnectedToDataSource(unsigned int input) const override
    {
        return mSource && mSource->IsInputConnectedToDataSource(input);
    }
    bool IsInputConnectedToData(unsigned int input) const override
    {
        return mSource && mSource->IsInputConnectedToData(input);
    }
    ZDataToken GetDataTokenForInput(unsigned int input) const override;
    ZDataToken GetDataTokenForInput(unsigned int input, bool resolvePending) const override;
    ZData::IDataMeasurement* GetDataMeasurementAccess(unsigned int input) const override
    {
        return mSource ? mSource->GetDataMeasurementAccess(input) : nullptr;
    }
    ZData::IDataSource* GetDataSourceAccess(unsigned int input) const override
    {
        return mSource ? mSource->GetDataSourceAccess(input) : nullptr;
    }
    ZData::IDataInfo* GetInputDataInfo(unsigned int input) const override
    {
        return mSource ? mSource->GetInputDataInfo(input) : nullptr;
    }
    ZSelection AddSelection(unsigned int input, unsigned int first, unsigned int last) override;
    ZSelection AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end) override;
    ZSelection AddSelection(unsigned int input) override;
    void UpdateSelection(unsigned int input, ZSelection& selection, bool background) override
    {
        if (mSource)
            mSource->UpdateSelection(input, selection, background);
    }
    void DeleteSelection(unsigned int input, const ExperimentUID& id) override;
    // The bundle's own inputs; false without a source bundle.
    bool IsInputUsingSelections(unsigned int input) const override
    {
        return mSource && ZDataBundle::IsInputUsingSelections(input);
    }
    // ---- Number formatters: those of the source bundle's inputs ----
    void SetNumberFormatterForInput(unsigned int input, const ZNumberFormatter& formatter) override
    {
        if (mSource)
            mSource->SetNumberFormatterForInput(input, formatter);
    }
    ZNumberFormatter GetCurrentNumberFormatterForInput(unsigned int input) const override
    {
        return mSource ? mSource->GetCurrentNumberFormatterForInput(input) : ZNumberFormatter();
    }
    ZNumberFormatter GetDefaultNumberFormatterForInput(unsigned int input) const override
    {
        return mSource ? mSource->GetDefaultNumberFormatterForInput(input) : ZNumberFormatter();
    }
    void SetDefaultNumberFormatterForInput(unsigned int input) override
    {
        if (mSource)
            mSource->SetDefaultNumberFormatterForInput(input);
    }
    bool IsInputUsingDefaultFormatter(unsigned int input) const override
    {
        return mSource && mSource->IsInputUsingDefaultFormatter(input);
    }
    bool AnyInputHasSelections() const override { return mSource && mSource->AnyInputHasSelections(); }
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int, QString&) const override
    {
        return mIndependentAxisUnitType;
    }
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int input) const override;
    ZData::DataError::Enum SetUnitForInput(unsigned int input, ZData::UnitType::Enum unit) override;
    ZData::DataSourceType::Enum GetSourceTypeOfInput(unsigned int input) const override;
    ZData::DataError::Enum SnapshotData(
        ExperimentUID& setID, unsigned int number, const QString& nameFormat) override;
    void StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag) override;
    void StopFindNearestDataPoint() override;
    void AddSelections(unsigned int inputA, ZDataValue& fromA, ZDataValue& toA, ZSelection& outA,
        unsigned int inputB, ZDataValue& fromB, ZDataValue& toB, ZSelection& outB) override
    {
        if (mSource)
            mSource->AddSelections(inputA, fromA, toA, outA, inputB, fromB, toB, outB);
    }
    void AddSelections(ZSelection& a, ZSelection& b) override
    {
        if (mSource)
            mSource->AddSelections(a, b);
    }
    using ZDataBundle::UpdateSelections;
    // The source never forces its refresh for the spectrum.
    void UpdateSelections(
        unsigned int inputA, ZSelection& a, unsigned int inputB, ZSelection& b, bool) override
    {
        if (mSource)
            mSource->UpdateSelections(inputA, a, inputB, b, false);
    }
    void DeleteSelections(const ExperimentUID& a, const ExperimentUID& b) override
    {
        if (mSource)
            mSource->DeleteSelections(a, b);
    }
    void SelectionActivationChanged(ZSelection& selection) override
    {
        if (mSource)
            mSource->SelectionActivationChanged(selection);
    }
    // ---- Passed to the source bundle (input 0 time, input 1 the measurement) ----
    bool ProcessAdapterToken(unsigned int input, const ZAdapterToken& token) override
    {
        return mSource && mSource->ProcessAdapterToken(input, token);
    }
    void ChangeInputMeasurementConnection(unsigned int input, const ExperimentUID& id) override
    {
        if (mSource)
            mSource->ChangeInputMeasurementConnection(input, id);
    }
    void ChangeInputDataConnection(unsigned int input, const ExperimentUID& id) override
    {
        if (mSource)
            mSource->ChangeInputDataConnection(input, id);
    }
    void LockInputDataSetTracking(unsigned int input) override
    {
        if (mSource)
            mSource->LockInputDataSetTracking(input);
    }
    void UnlockInputDataSetTracking(unsigned int input) override
    {
        if (mSource)
            mSource->UnlockInputDataSetTracking(input);
    }
    bool IsInputTrackingDataSets(unsigned int input) const override
    {
        return mSource && mSource->IsInputTrackingDataSets(input);
    }
    void SetLatestDataSetTrackingModeForInput(unsigned int input, int mode) override
    {
        if (mSource)
            mSource->SetLatestDataSetTrackingModeForInput(input, mode);
    }
    int GetLatestDataSetTrackingModeForInput(unsigned int input) const override
    {
        return mSource ? mSource->GetLatestDataSetTrackingModeForInput(input) : 0;
    }
    void SetAllInputsTrackingModeForLatestDataSet(int mode) override
    {
        if (mSource)
            mSource->SetAllInputsTrackingModeForLatestDataSet(mode);
    }
    int GetAllInputsTrackingModeForLatestDataSet() const override
    {
        return mSource ? mSource->GetAllInputsTrackingModeForLatestDataSet() : 0;
    }
    ZData::ISensorMeasurement* GetSensorMeasurementAccess(unsigned int input) const override
    {
        return mSource ? mSource->GetSensorMeasurementAccess(input) : nullptr;
    }
    void SetSelectionScopeID(const ExperimentUID& scopeID) override
    {
        if (mSource)
            mSource->SetSelectionScopeID(scopeID);
    }
    ExperimentUID GetSelectionScopeID() const override
    {
        return mSource ? mSource->GetSelectionScopeID() : ZData::NullDataSourceID;
    }
    void SetFrameMode(ZData::FrameMode::Enum mode) override
    {
        if (mSource)
            mSource->SetFrameMode(mode);
    }
    ZData::FrameMode::Enum GetFrameMode() const override
    {
        return mSource ? mSource->GetFrameMode() : ZData::FrameMode::Enum(0);
    }
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const override
    {
        return mSource ? mSource->GetAlignmentMode() : ZData::ZAlignmentMode::Enum(0);
    }
    void SetAlignmentMode(ZData::ZAlignmentMode::Enum mode) override
    {
        if (mSource)
            mSource->SetAlignmentMode(mode);
    }
    void SetLockAllInputs(bool lock) override
    {
        if (mSource)
            mSource->SetLockAllInputs(lock);
    }
    unsigned int GetNumberOfSelections(unsigned int input) const override
    {
        return mSource ? mSource->GetNumberOfSelections(input) : 0;
    }
    ZSelectionList GetSelectionList(unsigned int input) const override
    {
        return mSource ? mSource->GetSelectionList(input) : ZSelectionList();
    }
    bool IsDataManuallySelected(unsigned int input, unsigned int row) const override
    {
        return mSource && mSource->IsDataManuallySelected(input, row);
    }

    void BeginBatchAdd() override { }
    void EndBatchAdd(bool) override { }
    int AddDataInput(const ZDataToken&) override { return -1; }
    void RemoveDataInput(unsigned int) override { }

private:
    unsigned int SpectrumRows() const;
    void OnSourceDataChanged(ZData::IDataBundle& source, ZData::ZBundleDataChangedEventArgs& args);
    // The source bundle's input events, passed on as this bundle's own.
    void OnSourceDataSourceDeleted(ZData::IDataBundle& source, ZData::ZInputDataSourceDeletedEventArgs& args);
    void OnSourceDataSourceRecovered(
        ZData::IDataBundle& source, ZData::ZInputDataSourceChangedEventArgs& args);
    void OnSourceDataSourceChanged(ZData::IDataBundle& source, ZData::ZInputDataSourceChangedEventArgs& args);
    void OnSourceTrackedNewDataSet(ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnSourceDataSetChanged(ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnSourceDataSetDeleted(ZData::IDataBundle& source, ZData::ZInputDataSetDeletedEventArgs& args);
    void OnSourceDataSetRecovered(ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnSourceNumberFormatterChanged(
        ZData::IDataBundle& source, ZData::ZInputNumberFormatterChangedEventArgs& args);
    // Subscribes to (or leaves) the relayed events of the source bundle.
    void LinkSourceEvents(bool subscribe);
    void LinkSourceDataSetEvents(bool subscribe);
    // The time and values of the last completed frame of the measurement,
    // kept in it as an FFT snapshot data set.
    ZData::DataError::Enum CreateFFTSnapshotDataSet(
        ExperimentUID& setID, unsigned int number, const QString& nameFormat);
    void OnSourceSelectionEvent(ZData::IDataBundle& source, ZData::ZSelectionEventArgs& args);
    void OnSourceSelectionUpdated(ZData::IDataBundle& source, ZData::ZSelectionUpdatedEventArgs& args);
    void OnSourceSelectionDeleted(ZData::IDataBundle& source, ZData::ZSelectionEventArgs& args);
    void OnSourceSelectionDeactivated(ZData::IDataBundle& source, ZData::ZSelectionEventArgs& args);
    // The window's values, rows first .. first + count - 1 of the source's
    // measurement input, as plain numbers in place of the work area's
    // samples; false, with the work area unchanged, when they cannot all be
    // read so (an empty value, a short read, no input, no memory).
    bool ReadPlainWindow(unsigned int first, unsigned int count);
    bool LoadSourceDataToBuffer();
    void LoadSelectionSourceDataToBuffer();
    void SetSamplingFrom(double t0, double t1);
    void TransformAndWrite();
    void UpdateFFTForSelection();
    void Recompute();
    void OnFindNearestPointComplete(ZData::IDataBundle& bundle, ZData::ZFindNearestPointEventArgs& args);

    ZData::IDataBundle2D* mSource = nullptr;
    // The source bundle as the repository holds it: its measurement input
    // reads the window as plain numbers. Null where the repository does not
    // hold the source (the window is then read as values).
    IBundleDetail* mSourceDetail = nullptr;
    ZDataInput* mFrequencyInput = nullptr;
    ZDataInput* mAmplitudeInput = nullptr;
    std::unique_ptr<double[]> mBuffer;
    std::unique_ptr<ZNearestDataPoint> mNearest;
    // Reused window reads: the source's times and values.
    QVector<ZDataValue> mTimes;
    QVector<ZDataValue> mValues;
    // A second work area the window is read into as plain numbers; it
    // changes places with mBuffer once the whole window has been read.
    std::unique_ptr<double[]> mSpareBuffer;
    // Reused frequency rows, handed to their input as one block (the
    // amplitudes go to theirs straight from the work area).
    QVector<ZDataValue> mSpectrumFrequencies;
    // The bin width mSpectrumFrequencies was built with.
    double mSpectrumBinWidth = std::numeric_limits<double>::quiet_NaN();
    // The frequency input holds mSpectrumFrequencies as the last update
    // stored them.
    bool mSpectrumFrequenciesStored = false;

    ZData::UnitType::Enum mIndependentAxisUnitType = ZData::UnitType::Hertz;
    double mTargetBinCount = 220.0;
    double mPeakAmplitude = 0.0;
    double mSamplingFrequency = 10.0;
    unsigned int mMinimumSamples = 16;
    unsigned int mMaximumSamples = 8192;
    unsigned int mIdealSamples = 512;
    unsigned int mCurrentSamples = 16;
    unsigned int mBuffPosSize = 0;
    unsigned int mLastBuffPos = 0;
    bool mThresholdRamping = true;
    bool mSampleSizeChanged = false;
    ZStatisticsInfo mFrequencyStats;
    ZStatisticsInfo mAmplitudeStats;
    ZStatisticsInfo mNormalizedAmplitudeStats;
    bool mBufferAllocationFailed = false;
    bool mSelectionActive = false;
    double mBinWidth = 0.0;
    bool mNormalization = false;
    unsigned int mUpdateMode = 3;
    double mMinimumXAxis = 0.0;
    double mMaximumXAxis = 100.0;
    double mFrequencyDivisor = 1.0;
};
