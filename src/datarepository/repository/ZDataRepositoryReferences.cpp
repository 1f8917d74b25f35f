#include "datarepository/repository/ZDataRepository.h"

#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataSource.h"

// Measurement references and names under a naming convention. Every walk
// goes through the source list in registration order and looks at live
// sources only.

QString ZDataRepository::GetNamingConventionName(ZData::IDataSource* source)
{
    if (!source)
        return QString();
    switch (source->GetNamingConvention()) {
    case ZData::NamingConventionID::ShortName:
        return source->GetShortName();
    case ZData::NamingConventionID::LongName:
        return source->GetLongName();
    case ZData::NamingConventionID::SymbolName:
        return source->GetSymbolName();
    case ZData::NamingConventionID::MeasurementName:
        return source->GetMeasurementName();
    default:
        return source->GetGenericName();
    }
}

void ZDataRepository::AddMeasurementReference(const ZDataToken& token)
{
    if (ZDataSource* source = FindDataSource(token.GetDataSourceID()))
        source->AddMeasurementReference();
}

void ZDataRepository::RemoveMeasurementReference(const ZDataToken& token)
{
    // The source keeps its count from going below zero.
    if (ZDataSource* source = FindDataSource(token.GetDataSourceID()))
        source->RemoveMeasurementReference();
}

void ZDataRepository::SetAutoReferenceSensorMeasurements(bool on)
{
    // Only a change of the flag moves the counts, so each live sensor
    // measurement carries at most one reference of the repository's own.
    if (on == d->registry.mAutoReferenceSensorMeasurements)
        return;
    d->registry.mAutoReferenceSensorMeasurements = on;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted() || !ZData::DataSourceType::IsSensorMeasurement(source->GetDataSourceType()))
            continue;
        if (on)
            source->AddMeasurementReference();
        else
            source->RemoveMeasurementReference();
    }
}

ZData::IDataSource* ZDataRepository::FindDataSource(
    const QString& name, ZData::NamingConventionID::Enum convention) const
{
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted())
            continue;
        QString candidate;
        switch (convention) {
        case ZData::NamingConventionID::GenericName:
            candidate = source->GetGenericName();
            break;
        case ZData::NamingConventionID::ShortName:
            candidate = source->GetShortName();
            break;
        case ZData::NamingConventionID::SymbolName:
            candidate = source->GetSymbolName();
            break;
        // Every other convention, the measurement name included, searches long names.
        default:
            candidate = source->GetLongName();
            break;
        }
        if (candidate == name)
            return FaceOf(source);
    }
    return nullptr;
}

bool ZDataRepository::CheckDuplicateMeasurementName(
    const QString& name, ZData::NamingConventionID::Enum convention) const
{
    if (name.isEmpty())
        return false;
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted())
            continue;
        bool taken = false;
        switch (convention) {
        case ZData::NamingConventionID::GenericName:
            taken = source->GetGenericName() == name;
            break;
        case ZData::NamingConventionID::ShortName:
            taken = source->MatchesShortName(name);
            break;
        case ZData::NamingConventionID::SymbolName:
            // Experimental constants may share a symbol with any source.
            taken = source->GetDataSourceType() != ZData::DataSourceType::ExperimentalConstant
                && source->MatchesSymbolName(name);
            break;
        default:
            taken = source->MatchesLongName(name);
            break;
        }
        if (taken)
            return true;
    }
    return false;
}

bool ZDataRepository::CheckDuplicateMeasurementName(const QString& name,
    ZData::NamingConventionID::Enum convention, bool forSensorMeasurement,
    bool ignoreSensorMeasurements) const
{
    if (name.isEmpty())
        return false;
    if (convention != ZData::NamingConventionID::LongName)
        return CheckDuplicateMeasurementName(name, convention);
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted() || !source->MatchesLongName(name))
            continue;
        if (forSensorMeasurement || !ignoreSensorMeasurements)
            return true;
        if (!ZData::DataSourceType::IsSensorMeasurement(source->GetDataSourceType()))
            return true;
    }
    return false;
}

bool ZDataRepository::CheckDuplicateMeasurementNameWithID(
    const QString& name, ZData::NamingConventionID::Enum convention, const ExperimentUID& id) const
{
    ZDataSource* source = FindDataSource(id);
    if (!source)
        return CheckDuplicateMeasurementName(name, convention);
    if (convention == ZData::NamingConventionID::LongName && name == source->GetLongName())
        return true;
    // A source that shows its channel identifier would show the new name
    // with it, so that is the name that must be free.
    QString shownName = name;
    if (source->GetShowDataSourceNameQualifier())
        shownName = QStringHelper::BuildDataName(name, source->GetDataSourceNameQualifier(), false, false);
    return CheckDuplicateMeasurementName(
        shownName, convention, ZData::DataSourceType::IsSensorMeasurement(source->GetDataSourceType()), true);
}
