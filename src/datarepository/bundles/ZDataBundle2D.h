#pragma once

#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"

#include <QVector>

#include <memory>
#include <vector>

class ISelectionManager;
class ISelectionSet;
class ZNearestDataPoint;

// The bundle kind with exactly two inputs aligned row by row: x (input 0)
// and y (input 1). Graphs, graph tools and tables read points, ranges,
// selections over both inputs, excluded and deleted data, prediction data
// sets and snapshots through it, and ask it for the point nearest to the
// pointer. Made by the repository (CreateDataBundle2D).
class ZDataBundle2D : public ZDataBundleInterfaceForwarder<ZData::IDataBundle2D>
{
    using Forwarder = ZDataBundleInterfaceForwarder<ZData::IDataBundle2D>;

public:
    explicit ZDataBundle2D(ZData::IDataBundleOwner* owner);
    ~ZDataBundle2D() override;

    static ZDataBundle* Make(ZData::IDataBundleOwner* owner);

    unsigned int GetBundleType() const override { return ZData::BundleType::TwoInput; }

    // ---- Point reads ----
    unsigned int GetAlignedNonPreviewDataSize() const override;
    ZData::DataError::Enum GetDataPoint(unsigned int index, ZDataValue& x, ZDataValue& y) const override;
    ZData::DataError::Enum GetDataPoint(unsigned int index, ZStringValue& x, ZStringValue& y) const override;
    ZData::DataError::Enum GetDataPointRangeAtIndex(unsigned int index, unsigned int& count,
        QVector<ZDataValue>& x, QVector<ZDataValue>& y) const override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& out) const override;
    ZData::DataError::Enum GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const override;
    void RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Enum method, const ZDataValue& value, unsigned int input) override;
    void CancelInterpolatedValuesRequest() override { ZDataBundle::CancelInterpolatedValuesRequest(); }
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
    void SetPreStartMode(int mode) override { ZDataBundle::SetPreStartMode(mode); }
    int GetPreStartMode() const override { return ZDataBundle::GetPreStartMode(); }
    bool BundleHasRegularInterval() const override;
    double GetBundleRegularInterval() const override;
    unsigned int ConnectToNaturalIndependent() override;
    ZData::DataError::Enum SnapshotData(
        ExperimentUID& setID, unsigned int number, const QString& nameFormat) override;
    void StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag) override;
    void StopFindNearestDataPoint() override;

    // ---- Selections ----
    void AddSelections(unsigned int inputA, ZDataValue& fromA, ZDataValue& toA, ZSelection& outA,
        unsigned int inputB, ZDataValue& fromB, ZDataValue& toB, ZSelection& outB) override;
    void AddSelections(ZSelection& a, ZSelection& b) override;
    void UpdateSelections(
        unsigned int inputA, ZSelection& a, unsigned int inputB, ZSelection& b, bool force) override;
    void DeleteSelections(const ExperimentUID& a, const ExperimentUID& b) override;
    void SelectionActivationChanged(ZSelection& selection) override;
    // An index selection also reports the points at its start, end and
    // middle rows; a selection whose points cannot be read is emptied.
    void UpdateSelection(unsigned int input, ZSelection& selection, bool background) override;
    void DeleteSelection(unsigned int input, const ExperimentUID& selectionID) override;
    ZSelectionList GetSelectionList(unsigned int input) const override;

    // ---- Excluded data and deletion ----
    ZData::DataError::Enum ExcludeCurrentSelection() override;
    ZData::DataError::Enum ReverseLastExclude() override;
    bool CanDeleteData() const override;
    bool CanExcludeData() const override;
    bool HasExcludedData() const override;
    bool CurrentSelectionHasExcludedData() const override;
    bool CurrentSelectionHasNonExcludedData() const override;
    ZData::DataError::Enum IncludeCurrentSelection() override;
    ZData::DataError::Enum IncludeAllData() override { return ZDataBundle::IncludeAllData(); }
    ZData::DataError::Enum ReverseLastInclude() override;
    ZData::DataError::Enum DeleteSelectedData() override;
    ZData::DataError::Enum DeleteExcludedData() override;
    ZData::DataError::Enum DeleteExcludedSelectedData() override;
    ZData::DataError::Enum ReverseLastDeleteData() override;

    // ---- Prediction data sets ----
    void CreateAndConnectToPredictionDataSets() override;
    ZData::DataError::Enum AppendPredictionData(QVector<ZDataValue>& x, QVector<ZDataValue>& y) override;
    ZData::DataError::Enum AppendPredictionData(const ZDataValue& x, const ZDataValue& y) override;
    ZData::DataError::Enum ReverseLastPredictionDataAppend() override;
    ZData::DataError::Enum DeleteCurrentPredictionDataSets() override;
    void ReverseLastPredictionDataSetsDelete() override;
    ZData::DataError::Enum GetCurrentPreviewPoint(ZDataValue& x, ZDataValue& y) const override;

    // ---- IDataBundle operations with this kind's own behaviour ----
    using Forwarder::ConnectInputToData;
    void ConnectInputToData(unsigned int input, const ZDataToken& token) override;
    void SetFrameMode(ZData::FrameMode::Enum mode) override;
    int OffsetInputData(unsigned int input, double offset) override;
    int OffsetInputDataByDelta(unsigned int input, double delta) override;
    bool CanOffsetInputData(unsigned int input) const override;
    double GetCurrentOffsetValueForInput(unsigned int input) const override;

    // ---- Fixed inputs ----
    void BeginBatchAdd() override { }
    void EndBatchAdd(bool) override { }
    int AddDataInput(const ZDataToken&) override { return -1; }
    void RemoveDataInput(unsigned int) override { }

    // ---- Hooks of the bundle ----
    void UpdateSelections() override;
    void NotifyRecoverableDataSetPermanentlyDeleted(
        ZRecoverableDataListener& listener, ZData::ZDataSetDeletedEventArgs& args) override;
    void RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args) override;
    void RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args) override;
    void RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args) override;
    void RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args) override;

    ZDataInput* GetXInput() const { return mX; }
    ZDataInput* GetYInput() const { return mY; }

private:
    // One input's share of a prediction append.
    struct AppendEntry
    {
        ZDataInput* mInput = nullptr;
        unsigned int mSizeBefore = 0;
        unsigned int mLastReference = 0;
    };
    struct AppendRecord
    {
        ExperimentUID mID;
        std::vector<AppendEntry> mEntries;
    };

    ZNearestDataPoint& GetNearestDataPointObject();
    void OnFindNearestPointComplete(ZData::IDataBundle& bundle, ZData::ZFindNearestPointEventArgs& args);
    void AddOffsetAdapterIfAppropriate();
    ZData::DataError::Enum CreateSnapshotDataSet(
        ExperimentUID& setID, unsigned int input, const QString& name, unsigned int number);
    // How many of the two inputs the selection's token matches.
    int CountMatchingInputs(const ZSelection& selection) const;
    template<class Args> void RaiseForMatches(ZEvent<ZData::IDataBundle&, Args&>& event, Args& args);
    ZDataInput* OtherInput(unsigned int input) const;
    bool IsOnTimeMeasurement(unsigned int input) const;
    // Stops the set's worker, clears the selection's rows and stores the
    // selection again, announcing it and its activation (without a set
    // only the rows are cleared).
    static void ShowInactiveSelection(
        ISelectionManager& manager, ISelectionSet* set, const ZSelection& selection);
    // Gives a selection without EUID one on the input (created true) and
    // answers its set: the one given, or one the manager already keeps for
    // its token in the scope (the input then gets its selection adapter);
    // null when there is none.
    ISelectionSet* PrepareRangeSelection(ISelectionManager& manager, unsigned int input,
        ZSelection& selection, ISelectionSet* set, bool& created);
    AppendEntry MakeEntry(ZDataInput* input, unsigned int sizeBefore) const;

    ZDataInput* mX = nullptr;
    ZDataInput* mY = nullptr;
    std::unique_ptr<ZNearestDataPoint> mNearest;
    QVector<ExperimentUID> mDeletedPredictionSets;
    std::vector<AppendRecord> mPredictionAppends;
};
