#include "datarepository/ZDataRepository.h"

#include "datarepository/sources/ZFrequencyMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

// The forwarding setters: each text becomes a class-wide default of a
// source class, taken by the objects created afterwards. The repository
// keeps none of them itself.

void ZDataRepository::SetAutoDataSetName(const QString& text)
{
    ZTimeMeasurement::SetAutoTimeName(text);
}

void ZDataRepository::SetDefaultRunFormatString(const QString& text)
{
    ZUserEnteredDataMeasurement::SetDefaultRunFormatString(text);
}

void ZDataRepository::SetTimeDefaultLongName(const QString& text)
{
    ZTimeMeasurement::SetDefaultLongName(text);
}

void ZDataRepository::SetTimeDefaultShortName(const QString& text)
{
    ZTimeMeasurement::SetDefaultShortName(text);
}

void ZDataRepository::SetTimeDefaultMeasurementName(const QString& text)
{
    ZTimeMeasurement::SetDefaultMeasurementName(text);
}

void ZDataRepository::SetTimeDefaultGenericName(const QString& text)
{
    ZTimeMeasurement::SetDefaultGenericName(text);
}

void ZDataRepository::SetTimeDefaultSymbolName(const QString& text)
{
    ZTimeMeasurement::SetDefaultSymbolName(text);
}

void ZDataRepository::SetFrequencyDefaultName(const QString& text)
{
    ZFrequencyMeasurement::SetDefaultName(text);
}
