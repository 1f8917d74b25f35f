#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZIndependentMeasurementFace.h"

// The wavelength independent measurement: the x-axis column of spectra. It
// computes no wavelengths: it follows only measurements whose sets carry
// wavelength as their independent variable, and its sets take those
// wavelengths through the base (interval storage for regular, compatible
// tables; the merged union otherwise). It has no data set of its own and
// writes nothing to the experiment; its sets are rebuilt from its
// associations. The repository owns one master; a proxy answers names,
// units and formatter from its master for its whole life. Main thread only.
class ZWavelengthMeasurement : public ZIndependentMeasurementFace<ZIndependentMeasurement>
{
    using Face = ZIndependentMeasurementFace<ZIndependentMeasurement>;

public:
    // master null makes a master; bundle is the bundle a proxy serves (not owned).
    ZWavelengthMeasurement(const ExperimentUID& id, ZWavelengthMeasurement* master, ZDataBundle* bundle);
    ~ZWavelengthMeasurement() override;

    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Wavelength; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override;
    // Fixed; the merge tolerance still follows the finest interval.
    double GetResolution() override { return ZData::MaxMeasurementResolution; }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }
    void AddCrossRunDataSetToList(ZDataSet*) override { }

    // Nothing is written or read: the sets come back through the associations.
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
};
