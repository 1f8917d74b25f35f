#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QMap>
#include <QVector>

// What both video sources (video files and snapshots) share: the answers of
// a discrete, per-run kind that holds no values, the requests it ignores, the
// camera measurement, and the queries over its listed per-run sets (Set is a
// ZData::IDataInfo). Face is the kind's public face. The operations that
// touch the measurement or the sets are defined in ZVideoSourceBase.cpp for
// the two kinds only. Main thread only.
template<class Face, class Set> class ZVideoSourceBase : public ZDataSourceFace<ZDataSource, Face>
{
public:
    // ---- What this kind is ----
    int GetDataSourceCategory() override { return 2; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Enum(4); }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return ZData::DataParameter::DataGroup::Run;
    }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    double GetResolution() override { return 0.0; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }

    // ---- Requests a video source ignores ----
    void ResetDefaults() override { }
    void SetCustomUnit(const QString&, bool) override { }
    void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override
    { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void SetNumberFormatter(const ZNumberFormatter&) override { }
    ZNumberFormatter GetNumberFormatter() override { return ZNumberFormatter(0.0); }

    // ---- The measurement face: the per-run sets stand for data sets ----
    bool HasData() override { return !mSets.isEmpty(); }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return LastSetID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override { return LastSetID(); }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter) override
    {
        SetIDList(setIDs, filter);
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override
    {
        return static_cast<unsigned int>(mSets.size());
    }
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID&) override { return nullptr; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    // Code 17: a video has no value range.
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::Enum(17);
    }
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
    bool GetCurrentDataSetState() override { return true; }
    void UpdateCurrentDataSet() override { }
    void AddCrossRunDataSetToList(ZDataSet*) override { }
    void CreateCrossRunDataSet() override { }

    // ---- The video face ----
    void SetMeasurementName(const QString& name) override;
    void GetVideoDataSetList(QList<ZData::IDataInfo*>& sets) override
    {
        GetDataSetList(sets, ZData::DataSetFilter::Enum(13));
    }
    Drovek::IVideoSensor* GetVideoSensor() override;
    Drovek::IVideoMeasurement* GetVideoMeasurement() override { return mMeasurement; }

    // ---- The camera ----
    // False for null or when a measurement is already connected; takes its
    // unit, type and name.
    bool ConnectToMeasurement(Drovek::IVideoMeasurement* measurement);
    void DisconnectFromMeasurement() { mMeasurement = nullptr; }
    bool IsSensorConnected() const;

protected:
    ZVideoSourceBase() = default;

    // The set with the highest number; NullSetID for none.
    ExperimentUID LastSetID() const;
    // Identifiers of the admitted sets, data groups then numbers ascending.
    void SetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const;
    // LatestDataSet stands for the last set.
    ExperimentUID Resolve(const ExperimentUID& id) const;
    Set* ListedSet(const ExperimentUID& id) const { return mSets.value(Resolve(id), nullptr); }
    int FindIndexOfDeletedSet(const ExperimentUID& id) const;
    Set* RemoveSetFromDeletedList(const ExperimentUID& id);
    // Forgets the set in the recording and replay references.
    void ForgetReferences(const Set* set);

    QMap<ExperimentUID, Set*> mSets;
    QVector<Set*> mDeletedSets;
    // Owned while it is not listed.
    Set* mRecordingSet = nullptr;
    Set* mReplaySet = nullptr;
    Drovek::IVideoMeasurement* mMeasurement = nullptr;
};
