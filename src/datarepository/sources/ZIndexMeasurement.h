#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/associations/ZDataAssociationContainer.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/sources/IIndependentMeasurement.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QList>

class ZDataAdapter;
class ZDataAssociation;

// The independent variable "Index": numbers the points of the associated
// data sets 1, 2, 3 ... so that data can be shown against point numbers. It
// keeps no storage: the object is its own single data set (ID
// ZData::IndexSetID) and answers the data-set information and reads itself,
// with as many values as the longest associated data set holds, counted
// afresh on every read. The repository owns every instance: one master,
// created at start-up, and hidden proxies made for bundles, which take all
// their names from the master. Nothing is saved. Main thread for the
// associations; reads follow the associated sets' own locking.
class ZIndexMeasurement : public ZDataSourceFace<ZDataSource, ZData::IIndependentMeasurement>,
                          public ZData::IDataInfo,
                          public ZData::IDataRead,
                          public ZDataAssociationContainer
{
public:
    explicit ZIndexMeasurement(const ExperimentUID& id);
    // Removes every association, then raises the final deleted event.
    ~ZIndexMeasurement() override;

    // The repository marks its master once, right after creating it.
    void SetMasterMeasurement(bool master) { mIsMaster = master; }
    // The repository's master when this is a proxy; null on the master and
    // when the repository has no index master.
    ZIndexMeasurement* GetMasterIndexMeasurement() const;

    // ---- Independent-measurement face ----
    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override;
    void AddAssociation(const ZDataToken& token) override;
    void RemoveAssociation(const ZDataToken& token) override;
    // Removes the association at the position; past the end does nothing.
    void RemoveAssociation(int index);
    void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID) override;
    void BeginBatchAddRemove() override {}
    void EndBatchAddRemove() override {}
    void SetInformationOnly(bool) override {}
    bool IsInformationOnly() override { return false; }
    bool IsMasterMeasurement() override { return mIsMaster; }

    int GetNumberOfAssociations() const { return mAssociations.size(); }
    const QList<ExperimentUID>& GetConstantSources() const { return mConstantSources; }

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

    // ---- Measurement answers outside the face ----
    // A new root over this object for the index set, owned by the caller; else null.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID);
    void GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum);
    ZData::BufferStorageType::Enum GetBufferStorageType() { return ZData::BufferStorageType::Numeric; }
    bool HasRegularInterval() { return true; }
    double GetRegularInterval() { return 1.0; }
    bool IsStartValueOnInterval() { return true; }
    double GetIndependentVariableDefaultAccuracy() { return 0.0; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID);
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID);

    // ---- What an index source is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Index; }
    int GetDataSourceCategory() override { return 3; }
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
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override {}
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override {}
    void ResetDefaults() override {}
    void SetShowDataSourceNameQualifier(bool) override {}
    void SetCustomColor(const ExperimentUID&, const ZColor&) override {}
    // Nothing is kept in the experiment: the repository recreates index sources.
    void Save(QDomElement&) override {}
    void Open(QDomElement&) override {}

    // ---- Names: a proxy reads its master's ----
    QString GetQualifiedName(ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetGenericName() override;
    QString GetMeasurementName() override;
    QString GetLongName() override;
    QString GetQualifiedLongName() override;
    QString GetShortName() override;
    QString GetQualifiedShortName() override;
    QString GetSymbolName() override;
    QString GetQualifiedSymbolName() override;
    bool GetShowMeasurementSymbol() override;
    QString GetDataSourceNameQualifier() override;
    bool GetShowDataSourceNameQualifier() override;

    // ---- Data-set information ----
    ZDataToken GetDataToken() override;
    ExperimentUID GetDataSetID() override { return mDataSetID; }
    // This instance's own measurement name.
    QString GetName() override;
    void SetName(const QString&) override {}
    void SetStartTimeToUse(const ZDateTime&) override {}
    // The start and stop times of the parameter manager's current run.
    ZDateTime GetStartTime() override;
    ZDateTime GetStopTime() override;
    bool IsReadOnly() override { return true; }
    bool IsDataSetARun() override { return false; }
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
    bool IsDependentDataSortedAscending() override { return true; }
    bool DependentDataHasRegularInterval() override { return true; }
    double GetDependentDataInterval() override { return 1.0; }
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

    // ---- Data reads: value i (0-based) is i + 1 ----
    ZData::IDataInfo* GetDataInfo() override { return this; }
    // The largest size among the pinned associated sets; 1 when that is 0
    // and a constant is associated.
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override;
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(unsigned int first, unsigned int& count,
        QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(unsigned int first, unsigned int& count,
        QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count, bool& empty) override;
    ZData::DataError::Enum GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZDataValue&) override;
    ZData::DataError::Enum GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZStringValue&) override;
    // The count, also when it is 0.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue&) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) override;
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int, ZDataValue&) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(unsigned int, unsigned int&, QVector<ZDataValue>&) override;
    // The value truncated toward zero, minus 1 unless next; 0xFFFFFFFF when
    // mustExist and that is not below the count.
    unsigned int GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int GetIndexOfIndependentData(const ZDataValue&) override;
    void TransformAttributeValueOut(ZDataValue&) override {}
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int, ZDataValue&) override;

    // ---- Association container: only a deleted measurement matters ----
    void NotifyBaseUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) override {}
    void NotifyDefaultUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) override {}
    void NotifyDataSetAdded(ZDataAssociation&, ZData::ZDataSetAddedEventArgs&) override {}
    void NotifyDataSetDeleted(ZDataAssociation&, ZData::ZDataSetDeletedEventArgs&) override {}
    void NotifyDataSetUndeleted(ZDataAssociation&, ZData::ZDataSetUndeletedEventArgs&) override {}
    void NotifyDataSetReplaced(ZDataAssociation&, ZData::ZDataSetAddedEventArgs&) override {}
    void NotifyDataSetsTrackRunsChanged(ZDataAssociation&, ZData::ZDataSetsTrackRunsChangedEventArgs&) override {}
    void NotifyDataSetSingletonValueChanged(ZDataAssociation&, ZData::ZDataSetSingletonValueChangedEventArgs&) override
    {
    }
    void NotifyTrialAdded(ZDataAssociation&, ZData::TrialEventArgs&) override {}
    void NotifyTrialDeleted(ZDataAssociation&, ZData::TrialEventArgs&) override {}
    void NotifyTrialUndeleted(ZDataAssociation&, ZData::TrialEventArgs&) override {}
    // Drops the association of the deleted measurement.
    void NotifyDataSourceDeleted(ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs& args) override;
    void NotifyDataSourceUndeleted(ZDataAssociation&, ZData::ZDataSourceUndeletedEventArgs&) override {}
    void NotifyDataChanged(ZDataAssociation&, ZDataSet&, ZData::ZDataChangedEventArgs&) override {}
    void NotifyDataSetCleared(ZDataAssociation&, ZDataSet&, ZData::ZDataChangedEventArgs&) override {}
    void NotifyFrameStarted(ZDataAssociation&, ZDataSet&) override {}
    void NotifyFrameEnded(ZDataAssociation&, ZDataSet&) override {}

private:
    // The association pinned to the token's source and data set, or -1.
    int FindAssociation(const ZDataToken& token) const;
    // The count, from the pinned sets' sizes (nonPreview: their non-preview sizes).
    unsigned int CountOf(bool nonPreview) const;

    ExperimentUID mDataSetID;
    ZNumberFormatter mValueFormatter;
    QList<ZDataAssociation*> mAssociations;
    ZDataSymbol mDataSetSymbol;
    QList<ExperimentUID> mConstantSources;
    bool mIsMaster = false;
};
