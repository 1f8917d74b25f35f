// ZDataRepository: snapshot measurements and their name formats.

#include "base/application/ZExperimentUIDManager.h"
#include "datarepository/ZDataRepository.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"

ZDataToken ZDataRepository::AddSnapshotMeasurement(ZData::GenericMeasurementType::Enum generic,
    const QString& name, const ExperimentUID& baseSourceID, ZData::MeasurementSnapshotType::Enum kind)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    return AddNewDataMeasurement(name, new ZSnapshotMeasurement(id, generic, baseSourceID, kind));
}

QString ZDataRepository::GetSnapshotNameFormat(
    ZData::MeasurementSnapshotType::Enum kind, int relationshipKind) const
{
    // Kind 0 holds the horizontal values (bins, frequencies), kind 1 the
    // vertical ones (counts, amplitudes).
    switch (kind) {
    case ZData::MeasurementSnapshotType::Histogram:
        return relationshipKind == 0 ? mBinsNameFormat : mCountsNameFormat;
    case ZData::MeasurementSnapshotType::FFT:
        return relationshipKind == 0 ? mFrequencyNameFormat : mFFTNameFormat;
    default:
        break;
    }
    return QString();
}
