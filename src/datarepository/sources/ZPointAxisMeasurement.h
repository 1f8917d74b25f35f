#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/sources/ZDataAssociationContainer.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QList>

class ZDataAdapter;
class ZDataAssociation;

// The common part of the independent variables whose values follow from the
// point positions of other measurements' data sets (the index and the
// frequency axis). Such a variable keeps no storage: the object is its own
// single data set, answers the data-set information and reads itself, and
// has as many values as the longest associated (pinned) data set holds,
// counted afresh on every read. The kinds differ in the value at a position,
// in what a token without a measurement means and in a few constant answers.
// Main thread for the associations; reads follow the associated sets' own
// locking.
class ZPointAxisMeasurement : public ZDataSourceFace<ZDataSource, ZData::IIndependentMeasurement>,
                              public ZData::IDataInfo,
                              public ZData::IDataRead,
                              public ZDataAssociationContainer
{
public:
    ZPointAxisMeasurement(const ExperimentUID& id, const ExperimentUID& dataSetID);
    // Drops any association left; a kind announces its deletion itself.
    ~ZPointAxisMeasurement() override;

    // ---- Associations ----
    // Pins an association to the token's data set of the token's measurement;
    // a token without a known measurement goes to AddTokenWithoutMeasurement.
    void AddAssociation(const ZDataToken& token) override;
    // Constant kinds go to RemoveConstantToken; otherwise the first matching
    // association goes.
    void RemoveAssociation(const ZDataToken& token) override;
    // Removes the association at the position; past the end does nothing.
    void RemoveAssociation(int index);
    void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID) override;
    void BeginBatchAddRemove() override { }
    void EndBatchAddRemove() override { }
    void SetInformationOnly(bool) override { }
    bool IsInformationOnly() override { return false; }
    int GetNumberOfAssociations() const { return mAssociations.size(); }

    // ---- Measurement face: the one data set ----
    bool HasData() override { return false; }
    ZData::IDataRead* GetData(const ExperimentUID& setID) override;
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum group) override;
    ExperimentUID GetLatestDataSetID() override { return mDataSetID; }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group) override;
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    // The filter is ignored.
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) override;
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter) override;

    // ---- The rest of the measurement face ----
    // A new root adapter over this object for its data set, owned by the
    // caller; null for any other set.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override = 0;
    // Zero to ten.
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    bool HasRegularInterval() override { return true; }
    double GetRegularInterval() override { return 1.0; }
    bool IsStartValueOnInterval() { return true; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    // Such a variable is never previewed or framed, holds no other sets and
    // keeps no colours of its own: these do nothing, or answer nothing.
    void SetNeverPreviews(bool) override { }
    void SetExpectsFramedData(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }
    bool GetMeasurementStateFlag() override { return false; }
    void RestorePreferredColorUse(const ZColor&) override { }
    void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>&) override { }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    bool GetCurrentDataSetState() override { return false; }
    void UpdateCurrentDataSet() override { }
    // The set is not taken: the caller keeps it.
    void AddCrossRunDataSetToList(ZDataSet*) override { }
    void CreateCrossRunDataSet() override { }

    // ---- What such a source is ----
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override;
    bool IsUserCreated() override { return false; }
    bool IsCalculated() override { return false; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return false; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool&) override { return false; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    bool DataSetsTrackRuns() override { return false; }
    double GetResolution() override { return 1.0; }
    bool CanSetCustomUnit() override { return true; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    // The generic type and unit are fixed; these do nothing.
    void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override
    { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void ResetDefaults() override { }
    void SetShowDataSourceNameQualifier(bool) override { }
    void SetCustomColor(const ExperimentUID&, const ZColor&) override { }
    // Nothing is kept in the experiment: such sources are made afresh.
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }

    // ---- Data-set information ----
    ZDataToken GetDataToken() override;
    ExperimentUID GetDataSetID() override { return mDataSetID; }
    void SetName(const QString&) override { }
    void SetStartTimeToUse(const ZDateTime&) override { }
    // The start and stop times of the parameter manager's current run.
    ZDateTime GetStartTime() override;
    ZDateTime GetStopTime() override;
    bool IsReadOnly() override { return true; }
    bool IsDataSetVisible() override { return true; }
    ZData::IDataMeasurement* GetDataMeasurement() override { return this; }
    ZData::IDataRead* GetDataRead() override { return nullptr; }
    ZData::IDataReadFilter* GetDataFilter() override { return nullptr; }
    bool IsSameSet(const ZDataToken& token) override;
    ZColor GetDataSetColor() override { return ZColor(); }
    void SetDataSetSymbol(const ZDataSymbol& symbol) override { mDataSetSymbol = symbol; }
    ZDataSymbol GetDataSetSymbol() override { return mDataSetSymbol; }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override;
    bool IndependentDataHasRegularInterval() override { return true; }
    bool IndependentDataIsEverIncreasing() override { return true; }
    double GetIndependentDataInterval() override { return 1.0; }
    bool IsSampled() override { return false; }
    SamplingRate GetSampleRate() override;
    bool IsCollectingData() override { return false; }
    bool IsUpdatingData() override { return false; }
    bool IsReplaying() override { return false; }
    // True while the repository records manual or pre-start samples.
    bool IsCollectingPreviewData() override;
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override;
    unsigned int GetDataGroupNumber() override { return 0; }
    quint64 GetFrameCount() override { return 0; }
    bool HasDeletedData() override { return false; }
    bool HasExcludedData() override { return false; }
    bool HasExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasNonExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasTransaction() override { return false; }
    bool HasOffsetTransaction() override { return false; }
    ZData::RecordingMode::Enum GetRecordingMode() override { return ZData::RecordingMode::None; }
    bool CanOffsetIndependentValues() override { return false; }
    bool CanOffsetDependentValues() override { return false; }
    double GetCurrentIndependentValueOffset() override { return 0.0; }
    double GetCurrentDependentValueOffset() override { return 0.0; }

    // ---- Data reads: the value at position i is ValueAt(i) ----
    ZData::IDataInfo* GetDataInfo() override { return this; }
    // The largest size among the pinned associated sets, or CountWithoutData
    // when that is 0.
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override;
    // Past the count: InvalidIndex and an empty value.
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    // Clips the count to the values there are; never reports an empty value.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;
    ZData::DataError::Enum GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZDataValue&) override;
    ZData::DataError::Enum GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZStringValue&) override;
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue&) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int, ZDataValue&) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int, unsigned int&, QVector<ZDataValue>&) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue&) override;
    void TransformAttributeValueOut(ZDataValue&) override { }
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int, ZDataValue&) override;

    // ---- Association container: only a deleted measurement matters ----
    void NotifyBaseUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) override { }
    void NotifyDefaultUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) override { }
    void NotifyDataSetAdded(ZDataAssociation&, ZData::ZDataSetAddedEventArgs&) override { }
    void NotifyDataSetDeleted(ZDataAssociation&, ZData::ZDataSetDeletedEventArgs&) override { }
    void NotifyDataSetUndeleted(ZDataAssociation&, ZData::ZDataSetUndeletedEventArgs&) override { }
    void NotifyDataSetReplaced(ZDataAssociation&, ZData::ZDataSetAddedEventArgs&) override { }
    void NotifyDataSetsTrackRunsChanged(
        ZDataAssociation&, ZData::ZDataSetsTrackRunsChangedEventArgs&) override
    { }
    void NotifyDataSetSingletonValueChanged(
        ZDataAssociation&, ZData::ZDataSetSingletonValueChangedEventArgs&) override
    { }
    void NotifyTrialAdded(ZDataAssociation&, ZData::TrialEventArgs&) override { }
    void NotifyTrialDeleted(ZDataAssociation&, ZData::TrialEventArgs&) override { }
    void NotifyTrialUndeleted(ZDataAssociation&, ZData::TrialEventArgs&) override { }
    // Drops the association of the deleted measurement.
    void NotifyDataSourceDeleted(
        ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataSourceUndeleted(ZDataAssociation&, ZData::ZDataSourceUndeletedEventArgs&) override { }
    void NotifyDataChanged(ZDataAssociation&, ZDataSet&, ZData::ZDataChangedEventArgs&) override { }
    void NotifyDataSetCleared(ZDataAssociation&, ZDataSet&, ZData::ZDataChangedEventArgs&) override { }
    void NotifyFrameStarted(ZDataAssociation&, ZDataSet&) override { }
    void NotifyFrameEnded(ZDataAssociation&, ZDataSet&) override { }

protected:
    // The value at a position below the count.
    virtual double ValueAt(unsigned int index) const = 0;
    // The count when no pinned set holds a value.
    virtual unsigned int CountWithoutData() const { return 0; }
    // A token whose measurement the repository does not know.
    virtual void AddTokenWithoutMeasurement(const ZDataToken&) { }
    // A token of a constant kind to forget.
    virtual void RemoveConstantToken(const ZDataToken&) { }

    // For the destructors of the kinds: removes every association from the
    // front, then raises the final deleted event while the whole object still
    // answers.
    void ReleaseAssociationsAndAnnounce();
    // Clips count so that first + count stays within size, without wrapping.
    static unsigned int ClippedCount(unsigned int first, unsigned int count, unsigned int size);

    ExperimentUID mDataSetID;
    ZNumberFormatter mValueFormatter;
    ZDataSymbol mDataSetSymbol;

private:
    // The association pinned to the token's source and data set, or -1.
    int FindAssociation(const ZDataToken& token) const;
    // The count, from the pinned sets' sizes (nonPreview: their non-preview sizes).
    unsigned int CountOf(bool nonPreview) const;

    QList<ZDataAssociation*> mAssociations;
};
