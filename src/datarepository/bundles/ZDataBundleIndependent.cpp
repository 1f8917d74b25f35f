#include "base/datetime/ZDateTime.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/interfaces/IBundleHost.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"

namespace ZDataBundleIndependentNs {

using DeletedDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;

bool IsTimeKind(ZData::IndependentMeasurementType::Enum kind)
{
    return kind == ZData::IndependentMeasurementType::ElapsedTime
        || kind == ZData::IndependentMeasurementType::DateTime;
}

} // namespace ZDataBundleIndependentNs

// ---- The bundle's own independent measurements -------------------------------------------------

ZData::IIndependentMeasurement* ZDataBundle::CreateIndependentMeasurement(
    ZData::IndependentMeasurementType::Enum kind)
{
    if (ZData::IIndependentMeasurement* held = FindIndepedentMeasurementInList(kind))
        return held;
    ZData::IBundleHost* repository = ZData::BundleHost();
    ZData::IIndependentMeasurement* created
        = repository ? repository->AddProxyIndependentMeasurement(kind, this) : nullptr;
    AdoptIndependentMeasurement(created);
    return created;
}

void ZDataBundle::AdoptIndependentMeasurement(ZData::IIndependentMeasurement* measurement)
{
    if (!measurement || d->mIndependentMeasurements.contains(measurement))
        return;
    measurement->DataSourceDeletedEvent.AddDelegate(
        ZDataBundleIndependentNs::DeletedDelegate(this, &ZDataBundle::OnIndependentMeasurementDeleted));
    measurement->SetInformationOnly(d->mInformationOnly);
    if (!d->mInformationOnly) {
        measurement->BeginBatchAddRemove();
        for (ZDataInput* input : qAsConst(d->mInputs))
            if (input->GetDataSource())
                measurement->AddAssociation(input->GetDataToken());
        measurement->EndBatchAddRemove();
    }
    d->mIndependentMeasurements.append(measurement);
    if (!ZDataBundleIndependentNs::IsTimeKind(measurement->GetIndependentMeasurementType()))
        return;
    if (!d->mTimeInput)
        d->mTimeInput = std::make_unique<ZDataInput>(nullptr);
    d->mTimeInput->SetInfoOnly(d->mInformationOnly);
    d->mTimeInput->ConnectToData(measurement, ZData::AutoSetID, false);
    d->mTimeInput->SetTrackingMode(TrackingLocked);
}

ZData::IIndependentMeasurement* ZDataBundle::FindIndepedentMeasurementInList(
    ZData::IndependentMeasurementType::Enum kind) const
{
    for (ZData::IIndependentMeasurement* measurement : d->mIndependentMeasurements)
        if (measurement->GetIndependentMeasurementType() == kind)
            return measurement;
    return nullptr;
}

bool ZDataBundle::HasTimeIndependentMeasurement() const
{
    return FindIndepedentMeasurementInList(ZData::IndependentMeasurementType::ElapsedTime)
        || FindIndepedentMeasurementInList(ZData::IndependentMeasurementType::DateTime);
}

void ZDataBundle::OnIndependentMeasurementDeleted(
    ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args)
{
    Q_UNUSED(args);
    const ExperimentUID id = source.GetDataSourceEUID();
    for (int i = 0; i < d->mIndependentMeasurements.size(); ++i) {
        if (d->mIndependentMeasurements.at(i)->GetDataSourceEUID() == id) {
            d->mIndependentMeasurements.removeAt(i);
            return;
        }
    }
}

unsigned int ZDataBundle::GetNumberOfTimeAlignedInputs() const
{
    unsigned int count = 0;
    bool timeSourceSkipped = false;
    for (ZDataInput* input : d->mInputs) {
        if (!input->PrefersToBeAlignedByTime())
            continue;
        ZData::IDataSource* source = input->GetDataSource();
        if (!timeSourceSkipped && source && source->GetDataSourceType() == ZData::DataSourceType::Time) {
            timeSourceSkipped = true;
            continue;
        }
        ++count;
    }
    return count;
}

// ---- Default adapters ----------------------------------------------------------------------------

void ZDataBundle::CheckDateTimeOffsetAdapter(ZDataInput& input)
{
    ZData::IDataSource* source = input.GetDataSource();
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::Time || !source->DataSetsTrackRuns()
        || !input.IsConnectedToData())
        return;
    auto* existing
        = dynamic_cast<ZAdapterOffset*>(input.FindDataAdapter(ZData::DataAdapterType::DateTimeOffset, true));
    auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(source);
    if (independent
        && independent->GetIndependentMeasurementType() == ZData::IndependentMeasurementType::DateTime) {
        ZAdapterOffset* offset = existing;
        if (!offset) {
            offset = new ZAdapterOffset(ZData::DataAdapterType::DateTimeOffset, 0.0);
            input.AddUpstreamAdapter(offset);
        }
        // Whole seconds since the epoch of the run's start (truncated toward zero).
        ZData::IDataInfo* info = input.GetDataInfo();
        const qint64 startMs = info ? info->GetStartTime().ToMSecsSinceEpoch() : 0;
        offset->SetOffset(double(startMs / 1000));
    } else if (existing) {
        existing->RemoveAdapter();
        delete existing;
    }
}

void ZDataBundle::InsertInputDefaultUnitConverter(ZDataInput& input)
{
    ZData::IDataSource* source = input.GetDataSource();
    if (!source)
        return;
    auto* converter = dynamic_cast<ZUnitConverterAdapter*>(
        input.FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
    ZData::UnitType::Enum previous = ZData::UnitType::NoUnit;
    if (!converter) {
        converter = new ZUnitConverterAdapter();
        converter->mUnitConverter.SetOutUnit(source->GetDefaultUnit());
        input.AddUpstreamAdapter(converter);
    } else {
        previous = converter->mUnitConverter.GetOutUnit();
    }
    converter->mUnitConverter.SetInUnit(source->GetBaseUnit());
    converter->SetDataType(source->GetDataType());
    const ZData::UnitType::Enum unit = converter->mUnitConverter.GetOutUnit();
    if (unit != previous) {
        ZData::ZInputUnitChangedEventArgs args(std::uint32_t(input.GetInputIndex()), previous, unit);
        RaiseDefaultUnitChangedEvent(input, args);
    }
}

void ZDataBundle::RemoveInputUnitConverter(ZDataInput& input)
{
    auto* converter = dynamic_cast<ZUnitConverterAdapter*>(
        input.FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
    if (!converter)
        return;
    const ZData::UnitType::Enum previous = converter->mUnitConverter.GetOutUnit();
    converter->RemoveAdapter();
    ZData::ZInputUnitChangedEventArgs args(
        std::uint32_t(input.GetInputIndex()), previous, ZData::UnitType::NoUnit);
    RaiseDefaultUnitChangedEvent(input, args);
    if (converter->IsRemovable())
        delete converter;
}
