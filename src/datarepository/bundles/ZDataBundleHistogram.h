#pragma once

#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/bundles/IDataBundle1D.h"
#include "datarepository/bundles/IDataBundleHistogram.h"
#include "datarepository/bundles/ZComputedBundle2D.h"

#include <QReadWriteLock>
#include <QVector>

#include <memory>

class ZNearestDataPointHistogram;

// The histogram bundle: counts how many values of one measurement fall into
// each bin of a fixed width and shows the bins as an x/y bundle (x the bin
// position, y the count or fraction), with statistics, normalisation, three
// binning modes and saved settings ("BundleHistogramProperties").
//
// It reads the measurement through a one-input source bundle that it asks
// the repository for with itself as owner and gives back when it goes; it
// passes that bundle's events on. Its own two inputs (bin edges and counts)
// hold the bins. Binning runs on the main thread; the nearest-point worker
// reads the bins under a read lock, so a binning never changes them under it.
class ZDataBundleHistogram : public ZComputedBundle2D<ZData::IDataBundleHistogram>,
                             public ZData::IDataBundleOwner
{
    using Forwarder = ZComputedBundle2D<ZData::IDataBundleHistogram>;

public:
    explicit ZDataBundleHistogram(ZData::IDataBundleOwner* owner);
    ~ZDataBundleHistogram() override;

    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    unsigned int GetBundleType() const override { return ZData::BundleType::Histogram; }
    ZData::IDataBundle1D* GetSourceBundle() const { return mSource; }

    // ---- IDataBundleOwner (of the source bundle) ----
    QString GetBundleOwnerDescription() const override;
    bool RequiresZeroOffsetHandling() const override { return false; }
    bool CanDoDataSourceReplacement() const override { return true; }

    // ---- IDataBundleHistogram ----
    double GetBinSize() const override { return mBinWidth; }
    bool SetBinSize(double width) override;
    HistogramBiningMode GetHistogramMode() const override { return mMode; }
    void SetHistogramMode(HistogramBiningMode mode) override;
    void SetOffset(QVector<ZDataValue> offsets) override;
    ZData::DataError::Enum GetNonAdjustedDataPoint(
        unsigned int bin, ZDataValue& x, ZDataValue& y) const override;
    void SetCompareModeCountAndIndex(unsigned int count, unsigned int index) override;
    void ClearOffset() override;
    void SetMinimumBinFixedValue(bool) override { }
    void SetMinimumBinValue(double value) override;
    void SetMaximumBinValue(double value) override { mHighest = value; }
    double GetBinRangeEnd() const override { return mBinRangeEnd; }
    double GetMaximumBinValue() const override { return mHighest; }
    double GetMinimumBinValue() const override { return mLowest; }
    double GetMaximumDataPointValue() const override { return mLargestData; }
    double GetMinimumDataPointValue() const override { return mSmallestData; }
    void SetDoNotBinData(bool doNot) override { mDoNotBin = doNot; }
    bool GetDoNotBinData() const override { return mDoNotBin; }
    void SetStackedTotalCount(double total) override { mStackedTotal = total; }
    double GetStackedTotalCount() const override { return mStackedTotal; }
    bool HasNaturalMinimumBinValue() const override { return mNaturalLowestKnown; }
    double GetNaturalMinimumBinValue() const override { return mNaturalLowest; }
    bool IsMaximumBinValueSet() const override { return mHighestSet; }
    void RequestBinData() override;
    bool GetFindStackedTops() const override { return mFindStackedTops; }
    void SetFindStackedTops(bool find) override { mFindStackedTops = find; }
    ZData::DataError::Enum GetDataPointRangeAtIndexForHistogramNearestPoint(unsigned int first,
        unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys, bool& tops) const override;
    ZData::DataError::Enum GetDataPointRangeAtIndexForHistogramStackedMode(unsigned int first,
        unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const override;
    void SetNormalization(bool normalize) override;
    bool GetNormalization() const override { return mNormalize; }

    // ---- IDataBundle2D ----
    unsigned int GetAlignedNonPreviewDataSize() const override { return GetBinCount(); }
    ZData::DataError::Enum GetDataPoint(unsigned int bin, ZDataValue& x, ZDataValue& y) const override;
    ZData::DataError::Enum GetDataPoint(unsigned int bin, ZStringValue& x, ZStringValue& y) const override;
    ZData::DataError::Enum GetDataPointRangeAtIndex(unsigned int first, unsigned int& count,
        QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) const override;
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
    double GetBundleRegularInterval() const override { return 0.0; }
    unsigned int ConnectToNaturalIndependent() override { return 0; }
    ZData::DataError::Enum SnapshotData(
        ExperimentUID& setID, unsigned int number, const QString& nameFormat) override;
    void StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag) override;
    void StopFindNearestDataPoint() override;

    // ---- IDataBundle: answered by the bins or by the source bundle ----
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    unsigned int GetAlignedDataSize() const override { return GetBinCount(); }
    unsigned int GetDataSizeForInput(unsigned int) const override { return GetBinCount(); }
    ZStatisticsInfo GetStatistics(unsigned int input) const override;
    using Forwarder::ConnectInputToData;
    void ConnectInputToData(unsigned int input, const ZDataToken& token) override;
    void DisconnectInputFromData(unsigned int input) override;
    bool ProcessAdapterToken(unsigned int input, const ZAdapterToken& token) override;
    void ChangeInputDataConnection(unsigned int input, const ExperimentUID& dataSetID) override;
    bool IsInputTrackingDataSets(unsigned int input) const override;
    void SetLatestDataSetTrackingModeForInput(unsigned int input, int mode) override;
    int GetLatestDataSetTrackingModeForInput(unsigned int input) const override;
    void SetAllInputsTrackingModeForLatestDataSet(int mode) override;
    int GetAllInputsTrackingModeForLatestDataSet() const override;
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int input, QString& text) const override;
    ZData::UnitType::Enum GetCurrentUnitForInput(unsigned int input) const override;
    ZData::DataError::Enum SetUnitForInput(unsigned int input, ZData::UnitType::Enum unit) override;
    void SetSelectionScopeID(const ExperimentUID& scopeID) override;
    ExperimentUID GetSelectionScopeID() const override;
    bool AnyInputHasSelections() const override;
    void SetFrameMode(ZData::FrameMode::Enum mode) override;
    ZData::FrameMode::Enum GetFrameMode() const override;
    void SetLockAllInputs(bool lock) override;
    bool IsTrackingLatestDataSetForAllInputs() const override;
    ZSelection AddSelection(unsigned int input, unsigned int first, unsigned int last) override;
    ZSelection AddSelection(unsigned int input, ZDataValue& begin, ZDataValue& end) override;
    ZSelection AddSelection(unsigned int input) override;
    void LockInputDataSetTracking(unsigned int input) override;
    void UnlockInputDataSetTracking(unsigned int input) override;
    bool IsInputConnectedToDataSource(unsigned int input) const override;
    bool IsInputConnectedToData(unsigned int input) const override;
    ZDataToken GetDataTokenForInput(unsigned int input) const override;
    ZDataToken GetDataTokenForInput(unsigned int input, bool resolvePending) const override;
    ZDataToken GetPersistableDataTokenForInput(unsigned int input) const override;
    ZDataToken GetGeneralDataTokenForInput(unsigned int input) const override;
    void SetNumberFormatterForInput(unsigned int input, const ZNumberFormatter& formatter) override;
    ZNumberFormatter GetCurrentNumberFormatterForInput(unsigned int input) const override;
    ZNumberFormatter GetDefaultNumberFormatterForInput(unsigned int input) const override;
    void SetDefaultNumberFormatterForInput(unsigned int input) override;
    bool IsInputUsingDefaultFormatter(unsigned int input) const override;
    ZData::DataSourceType::Enum GetSourceTypeOfInput(unsigned int input) const override;
    ZData::ISensorMeasurement* GetSensorMeasurementAccess(unsigned int input) const override;
    ZData::IDataMeasurement* GetDataMeasurementAccess(unsigned int input) const override;
    ZData::IDataSource* GetDataSourceAccess(unsigned int input) const override;
    ZData::IDataInfo* GetInputDataInfo(unsigned int input) const override;
    ZData::ZAlignmentMode::Enum GetAlignmentMode() const override { return ZData::ZAlignmentMode::Undefined; }
    void SetAlignmentMode(ZData::ZAlignmentMode::Enum) override { }
    unsigned int GetNumberOfSelections(unsigned int) const override { return 0; }
    ZData::DataError::Enum GetDataRangeForInput(unsigned int, ZDataValue&, ZDataValue&, bool&) override
    {
        return ZData::DataError::NoError;
    }
    bool IsActivelyCollectingData() const override { return false; }
    bool IsActivelyReplayingData() const override { return false; }
    bool IsDataManuallySelected(unsigned int, unsigned int) const override { return true; }
    bool IsInputUsingSelections(unsigned int) const override { return true; }
    ZSelectionList GetSelectionList(unsigned int) const override { return ZSelectionList(); }
    void ChangeInputMeasurementConnection(unsigned int, const ExperimentUID&) override { }
    void UpdateSelection(unsigned int, ZSelection&, bool) override { }
    void DeleteSelection(unsigned int, const ExperimentUID&) override { }
    void BeginBatchAdd() override { }
    void EndBatchAdd(bool) override { }
    int AddDataInput(const ZDataToken&) override { return -1; }
    void RemoveDataInput(unsigned int) override { }
    // The bins are rebuilt from the data, never realigned; a rollback while
    // the bins are written is the binning's own and starts nothing new.
    void NotifyBufferedDataRolledBack(ZDataInput&, int) override
    {
        if (!mBinning)
            BinData();
    }

    // Bins the source bundle's values now (nothing while do-not-bin is set).
    void BinData();

private:
    unsigned int GetBinCount() const;
    // The divisor of a normalised count; 0 leaves the count at 0.
    double Normalized(double count, double divisor) const;
    void SubscribeToSourceAtConstruction();
    void SubscribeToSourceOnConnection();
    void CalculateHistogramStatistics(const QVector<ZDataValue>& values);
    ZNearestDataPointHistogram& GetNearestDataPointObject();

    // Relays of the source bundle's events.
    void OnBundleDataChanged(ZData::IDataBundle& source, ZData::ZBundleDataChangedEventArgs& args);
    void OnSourceInputDataSourceDeletedEvent(
        ZData::IDataBundle& source, ZData::ZInputDataSourceDeletedEventArgs& args);
    void OnSourceInputDataSourceRecoveredEvent(
        ZData::IDataBundle& source, ZData::ZInputDataSourceChangedEventArgs& args);
    void OnSourceInputTrackedNewDataSetEvent(
        ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnSourceInputDataSourceChanged(
        ZData::IDataBundle& source, ZData::ZInputDataSourceChangedEventArgs& args);
    void OnSourceInputDataSetChanged(ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnInputNumberFormatterChanged(
        ZData::IDataBundle& source, ZData::ZInputNumberFormatterChangedEventArgs& args);
    void OnSourceInputDataSourceReplaced(
        ZData::IDataBundle& source, ZData::ZInputDataSourceReplacedEventArgs& args);
    void OnInputDataSourceDeleted(ZData::IDataBundle& source, ZData::ZInputDataSourceDeletedEventArgs& args);
    void OnInputDataSetDeleted(ZData::IDataBundle& source, ZData::ZInputDataSetDeletedEventArgs& args);
    void OnInputDataSetRecovered(ZData::IDataBundle& source, ZData::ZInputDataSetChangedEventArgs& args);
    void OnInputSelectionEvent(ZData::IDataBundle& source, ZData::ZSelectionEventArgs& args);
    void OnInputBaseUnitChanged(ZData::IDataBundle& source, ZData::ZInputUnitChangedEventArgs& args);
    void OnInputDefaultUnitChanged(ZData::IDataBundle& source, ZData::ZInputUnitChangedEventArgs& args);
    void OnFindNearestPointComplete(ZData::IDataBundle& bundle, ZData::ZFindNearestPointEventArgs& args);

    ZData::IDataBundle1D* mSource = nullptr;
    ZDataInput* mEdgeInput = nullptr;
    ZDataInput* mCountInput = nullptr;

    // Guards the bins (counts, bin count, lowest bin value, width used, and
    // the offsets) against the nearest-point worker's reads.
    mutable QReadWriteLock mBinLock;
    QVector<int> mCounts;
    unsigned int mBinCount = 0;
    double mBinnedLowest = 0.0;
    double mBinnedWidth = 1.0;
    QVector<ZDataValue> mOffsets;

    double mBinWidth = 1.0;
    HistogramBiningMode mMode = Overlay;
    unsigned int mCompareCount = 0;
    unsigned int mCompareIndex = 0;
    double mLowest = 0.0;
    bool mLowestSet = false;
    double mHighest = 0.0;
    bool mHighestSet = false;
    double mNaturalLowest = 0.0;
    bool mNaturalLowestKnown = false;
    double mSmallestData = 0.0;
    double mLargestData = 0.0;
    double mBinRangeEnd = 0.0;
    bool mBinning = false;
    bool mFindStackedTops = false;
    bool mNormalize = false;
    bool mDoNotBin = false;
    double mStackedTotal = 1.0;
    ZStatisticsInfo mStatistics;
    double mLargestCount = 0.0;
    std::unique_ptr<ZNearestDataPointHistogram> mNearest;
};
