#include "datarepository/sources/ZConfigurableMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"

ZConfigurableMeasurement::ZConfigurableMeasurement() = default;

ZConfigurableMeasurement::ZConfigurableMeasurement(const ExperimentUID& id,
    ZData::GenericMeasurementType::Enum generic, DataGroup group, ZData::BufferStorageType::Enum storage,
    ZData::DataType::Enum dataType, ZData::IndependentVariableType::Enum independent,
    ZData::IndependentVariableType::Enum natural, bool singleDataSet, bool tracksRuns, int runTrackingMode,
    bool persist)
    : ZDataMeasurementFace(id, generic, group, storage, dataType, independent, natural, singleDataSet,
        tracksRuns, runTrackingMode, persist)
{ }

ZConfigurableMeasurement::~ZConfigurableMeasurement()
{
    // Every set goes with its event while the whole object still answers.
    mEventsSuspended = false;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

ZDataSet* ZConfigurableMeasurement::CreatePredictionDataSet(ExperimentUID& setID, const QString& pattern,
    unsigned int number, ZData::IndependentVariableType::Enum type)
{
    if (!CanCreatePredictionDataSet())
        return nullptr;
    return ZDataMeasurement::CreatePredictionDataSet(setID, pattern, number, type);
}

double ZConfigurableMeasurement::GetResolution()
{
    return ZData::MaxMeasurementResolution;
}

void ZConfigurableMeasurement::Save(QDomElement& element)
{
    ZDataMeasurement::Save(element);
}

void ZConfigurableMeasurement::Open(QDomElement& element)
{
    ZDataMeasurement::Open(element);
    mPersistent = true;
    _DetermineConfigurableTypeFromDataSets();
}
