#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IVideoAnalysisMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

// One quantity of one object tracked in a camera's video (type 1009), per
// run: the video analysis engine creates the run's data set and writes its
// values through the set's edit face, which this measurement hands out.
// Its names carry the object's name as qualifier. The camera and the object
// are not owned. Main thread only.
class ZVideoAnalysisMeasurement
    : public ZDataMeasurementFace<ZDataMeasurement, ZData::IVideoAnalysisMeasurement>
{
public:
    using IndependentType = ZData::IndependentVariableType::Enum;

    // For opening: Open sets the rest.
    ZVideoAnalysisMeasurement();
    ZVideoAnalysisMeasurement(
        const ExperimentUID& id, ZData::GenericMeasurementType::Enum type, IndependentType independentType);
    // Deletes every set with its event, then announces the deletion.
    ~ZVideoAnalysisMeasurement() override;

    // ---- The video-analysis face ----
    void CreateDataSet(ExperimentUID& id, unsigned int runNumber, double interval) override;
    using ZDataMeasurement::DeleteDataSet;
    void DeleteDataSet(const ExperimentUID& id, bool keepForUndo) override;
    void RecoverDataSet(const ExperimentUID& id) override;
    void SetVideoSensor(Drovek::IVideoSensor* sensor) override { mSensor = sensor; }
    Drovek::IVideoSensor* GetVideoSensor() override { return mSensor; }
    void SetAnalysisObjectInfo(ZData::IAnalysisObjectInfo* info) override { mObjectInfo = info; }
    ZData::IAnalysisObjectInfo* GetAnalysisObjectInfo() override { return mObjectInfo; }
    void SetDataSourceNameQualifier(const QString& name) override;
    ZData::IFullReplayDataReadAccess* GetFullReplayDataReadAccess(const ExperimentUID& id) const override;

    // ---- Names: the object's name qualifies them ----
    QString GetMeasurementName() override { return GetLongName(); }
    // Mask bit 1 adds the object's name, bit 8 the symbol.
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetQualifiedLongName() override;
    QString GetQualifiedShortName() override;
    QString GetQualifiedSymbolName() override;
    QString GetDataSourceNameQualifier() override { return mObjectName; }
    bool GetShowDataSourceNameQualifier() override { return true; }
    void SetShowDataSourceNameQualifier(bool) override { }

    // The set's edit face, so that the engine can write; null for an unknown set.
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID) override;
    // Stops a replay request that found no set as well.
    void StopDataReplay() override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::VideoAnalysis; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return true; }
    bool CanChangeBaseUnit() override { return true; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return ZData::MaxMeasurementResolution; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    IndependentType GetIndependentVariableType() override { return mIndependentType; }
    IndependentType GetNaturalIndependentVariableType(ExperimentUID&) override { return mIndependentType; }
    IndependentType GetNaturalIndependentVariableType(const ExperimentUID&, ExperimentUID&) override
    {
        return mIndependentType;
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    // Whether the set's independent values are regularly spaced.
    bool IsStartValueOnInterval(const ExperimentUID& setID) override;
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }

    // ---- Requests a video-analysis measurement ignores ----
    void ResetDefaults() override { }
    void SetCustomUnit(const QString&, bool) override { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }

    // The measurement, then its storage and independent types, the object's
    // name and the camera's identifier (when there is a camera).
    void Save(QDomElement& element) override;
    // The camera is looked up among the hub's video sensors; the object info
    // is left for the engine to set again.
    void Open(QDomElement& element) override;

private:
    IndependentType mIndependentType = IndependentType(0);
    ZData::BufferStorageType::Enum mBufferStorageType = ZData::BufferStorageType::Enum(0);
    Drovek::IVideoSensor* mSensor = nullptr;
    ZData::IAnalysisObjectInfo* mObjectInfo = nullptr;
    QString mObjectName;
};
