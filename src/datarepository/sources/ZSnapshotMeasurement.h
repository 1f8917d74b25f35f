#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/ISnapshotMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

// Frozen copies of a computed two-column result of a base measurement
// (type 1010): histogram bins and counts, or spectrum frequencies and
// amplitudes. Two snapshot measurements belong together, one for the
// horizontal and one for the vertical values; each snapshot adds one data
// set to each, created on request and filled in one go by the bundle that
// takes it. It records nothing live; its data sets are editable. Units and
// generic type are set by the creator through _SetGenericTypeAndBaseUnit;
// the public unit and type setters do nothing. Main thread only.
class ZSnapshotMeasurement : public ZDataMeasurementFace<ZDataMeasurement, ZData::ISnapshotMeasurement>
{
public:
    using IndependentType = ZData::IndependentVariableType::Enum;
    // The natural independent type that says another source supplies the values.
    static constexpr IndependentType NaturalFromDataSource = IndependentType(5);

    // For opening: the null identifier, a histogram snapshot.
    ZSnapshotMeasurement();
    ZSnapshotMeasurement(const ExperimentUID& id, ZData::GenericMeasurementType::Enum generic,
        const ExperimentUID& baseSourceID, ZData::MeasurementSnapshotType::Enum kind);
    // Deletes every set, announces the deletion of the source, then lets go
    // of the base measurement.
    ~ZSnapshotMeasurement() override;

    // ---- The snapshot face ----
    void CreateDataSet(const QString& name, ExperimentUID& id, unsigned int number) override;
    using ZDataMeasurement::DeleteDataSet;
    void DeleteDataSet(const ExperimentUID& id, bool keepRecoverable) override;
    void RecoverDataSet(const ExperimentUID& id) override;
    ZData::MeasurementSnapshotType::Enum GetMeasurementSnapshotType() override
    {
        return mMeasurementSnapshotType;
    }
    ExperimentUID GetBaseSourceID() const { return mBaseSourceID; }

    // ---- Names: the base measurement's qualifier ----
    // Mask bit 1 adds the qualifier text whatever the show flag; bit 8 the symbol.
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetQualifiedLongName() override;
    QString GetQualifiedShortName() override;
    QString GetQualifiedSymbolName() override;
    QString GetDataSourceNameQualifier() override { return mChannelIDName; }
    bool GetShowDataSourceNameQualifier() override { return mShowChannelIDName; }
    // Raises the qualifier-name-changed event only when the flag changes.
    void SetShowDataSourceNameQualifier(bool show) override;

    // ---- Persistence ----
    // The measurement, then its snapshot settings and the base measurement's id.
    void Save(QDomElement& element) override;
    // Reads what Save wrote; an element without a kind opens as a histogram
    // snapshot. The base measurement must already be open to be followed.
    void Open(QDomElement& element) override;

    // The set's edit face (snapshot sets are editable); null for an unknown set.
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID) override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Snapshot; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return false; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    IndependentType GetIndependentVariableType() override { return mMeasurementIndVarType; }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    bool GetSensorTimingFlag() override { return false; }
    double GetResolution() override { return ZData::MaxMeasurementResolution; }
    bool IsDiscreteData() override { return false; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return false; }
    bool ExpectsOneValuePerDataSet() override { return false; }

    // ---- Natural independent values ----
    // Both forms answer the stored type and copy the supplying source's id.
    IndependentType GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    IndependentType GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    // Any type but 5 also forgets the supplying source.
    void SetNaturalIndependentDataType(IndependentType type) override;
    // Stores the source and makes the natural type 5.
    void SetNaturalIndependentDataSourceID(const ExperimentUID& sourceID) override;

    // ---- Requests a snapshot ignores ----
    void ResetDefaults() override { }
    void SetCustomUnit(const QString&, bool) override { }
    void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override
    { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void StartDataReplay(const ExperimentUID&, ZData::IDataReplayControl*) override { }
    void StopDataReplay() override { }
    ZDataSet* CreatePredictionDataSet(ExperimentUID&, const QString&, unsigned int, IndependentType) override
    {
        return nullptr;
    }

private:
    static ZData::DataParameter::DataGroup::Enum GroupForKind(ZData::MeasurementSnapshotType::Enum kind);

    // Follows the base measurement's qualifier and copies it; nothing when the
    // base is unknown or not in the repository.
    void AddBaseSourceEventHandlers();
    void RemoveBaseSourceEventHandlers();
    void OnDataSourceQualifierNameChanged(ZData::IDataSource& base);
    void OnDataSourceNameChanged(ZData::IDataSource& base, ZData::ZNameChangedEventArgs& args);

    IndependentType mMeasurementIndVarType = IndependentType(2);
    IndependentType mNaturalIndependentVarType = IndependentType(0);
    ZData::BufferStorageType::Enum mUserBuffStorageType = ZData::BufferStorageType::Numeric;
    ExperimentUID mNaturalIndependentDataSourceID;
    ExperimentUID mBaseSourceID;
    ZData::MeasurementSnapshotType::Enum mMeasurementSnapshotType = ZData::MeasurementSnapshotType::Histogram;
    QString mChannelIDName;
    bool mShowChannelIDName = false;
    bool mShowSymbolQualifierName = false;
};
