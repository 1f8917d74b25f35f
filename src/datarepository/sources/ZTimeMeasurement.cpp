#include "datarepository/sources/ZTimeMeasurement.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZDataAssociation.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <QDomElement>
#include <QVariant>

namespace ZTimeMeasurementNs {

template<class Args>
using MasterDelegate = ZTwoArgDelegate<ZTimeMeasurement, ZTimeMeasurement, ZData::IDataSource&, Args&>;

const QString kDataSetAttributes = QStringLiteral("DataSetAttributes");

// The face of the master that the proxy follows, or null.
ZData::IDataSource* FaceOf(ZIndependentMeasurement* master)
{
    return master ? dynamic_cast<ZData::IDataSource*>(master) : nullptr;
}

} // namespace ZTimeMeasurementNs

ZTimeMeasurement::ZTimeMeasurement(const ExperimentUID& id, bool dateTime)
    : Face(id, ZData::IndependentMeasurementType::Enum(int(dateTime) + 1), false, true, nullptr, nullptr)
    , mDateTime(dateTime)
{
    CommonConstruction();
}

ZTimeMeasurement::ZTimeMeasurement(
    const ExperimentUID& id, bool dateTime, ZTimeMeasurement* master, ZDataBundle* bundle)
    : Face(id, ZData::IndependentMeasurementType::Enum(int(dateTime) + 1), false, true, master, bundle)
    , mDateTime(dateTime)
{
    CommonConstruction();
}

ZTimeMeasurement::~ZTimeMeasurement()
{
    _InitialDestructorCleanup();
    RaiseFinalDeletedEvent();
    DisconnectFromMasterTime();
}

// ---- Construction ----

void ZTimeMeasurement::CommonConstruction()
{
    mOwnDataSetID = ZData::AutoSetID;
    mOwnGroupNumber = AutoRunNumber;
    mDataGroup = ZData::DataParameter::DataGroup::Run;
    mGenericType = ZData::GenericMeasurementType::Enum(1);
    // Only the masters are written to the experiment; proxies are rebuilt by their bundles.
    SetInternal(mMaster != nullptr);
    mPersistent = mMaster == nullptr;
    if (auto* master = dynamic_cast<ZTimeMeasurement*>(mMaster))
        ConstructProxy(*master);
    else
        ConstructMaster();
}

void ZTimeMeasurement::ConstructProxy(ZTimeMeasurement& master)
{
    // Own copies, answered once the master is gone.
    mBaseUnit = master.GetBaseUnit();
    mDefaultUnit = master.GetDefaultUnit();
    mLongName = master.GetLongName();
    mShortName = master.GetShortName();
    mSymbolName = master.GetSymbolName();
    mNumberFormatter = master.GetNumberFormatter();
    LinkMaster(true);

    mRegularInterval = 0.1;
    auto* set = new ZDataSet(ZData::AutoSetID, AutoRunNumber, ZData::DataParameter::DataGroup::Run, true,
        ZData::IndependentVariableType::Time, ZDataStorageFactory::CreateIntervalDataStorage(0.1),
        ZDataStorageFactory::CreateIntervalDataStorage(0.1), this);
    AddDataSetToList(set);
    if (ZData::IRepository* repository = ZData::Repository())
        mRecordingMode = repository->GetCollectionRecordingMode();
}

void ZTimeMeasurement::ConstructMaster()
{
    if (mDateTime) {
        mBaseUnit = ZData::UnitType::Enum(0);
        mDefaultUnit = ZData::UnitType::Enum(0);
        mNumberFormatter.SetDateTimeFormat(DateTimeFormat::Enum(1));
        mNumberFormatter.SetNumericOutputFormatMode(DateTimeOutput);
    } else {
        mBaseUnit = ZData::UnitType::Enum(256);
        mDefaultUnit = ZData::UnitType::Enum(256);
        mNumberFormatter.SetFixedPrecision(3);
        mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    }
    ApplyLocalizedNames();

    // The automatic run has its own run-parameter row, so that the recording
    // mode written for it later finds its run number.
    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance()) {
        if (!parameters->RunParameterSetExists(AutoRunNumber)) {
            parameters->CreateRunParameterSet(ZData::AutoSetID);
            QVariant number(AutoRunNumber);
            QVariant name(sAutoSetName);
            QVariant mode(int(ZData::RecordingMode::Enum(1)));
            parameters->_SetRunParameterValue(
                ZData::AutoSetID, ZData::DataParameter::RunNumber, number, true, false);
            parameters->_SetRunParameterValue(
                ZData::AutoSetID, ZData::DataParameter::RunName, name, true, false);
            parameters->_SetRunParameterValue(
                ZData::AutoSetID, ZData::DataParameter::RecordingMode, mode, true, false);
        }
    }

    mRegularInterval = 1.0;
    auto* set = new ZDataSet(ZData::AutoSetID, AutoRunNumber, ZData::DataParameter::DataGroup::Run, true,
        ZData::IndependentVariableType::None, ZDataStorageFactory::CreateIndexDataStorage(),
        ZDataStorageFactory::CreateIndexDataStorage(), this);
    AddDataSetToList(set);
}

void ZTimeMeasurement::ApplyLocalizedNames()
{
    const QString name = IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(
        mDateTime ? QStringLiteral("DateTimeMeas") : QStringLiteral("Time"));
    mMeasurementName = name;
    mLongName = name;
    mShortName = IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(
        mDateTime ? QStringLiteral("DateTimeMeasSN") : QStringLiteral("time"));
    mSymbolName = IHWResourceInfo::LocalizedMeasurementSymbolNameOrEmpty(
        mDateTime ? QStringLiteral("DateTimeSymbol") : QStringLiteral("t"));
}

// ---- The master link ----

void ZTimeMeasurement::LinkMaster(bool subscribe)
{
    using namespace ZTimeMeasurementNs;
    ZData::IDataSource* master = FaceOf(mMaster);
    if (!master)
        return;
    auto link = [subscribe](auto& event, const auto& delegate) {
        subscribe ? event.AddDelegate(delegate) : event.RemoveDelegate(delegate);
    };
    link(master->NameChangedEvent,
        MasterDelegate<ZData::ZNameChangedEventArgs>(this, &ZTimeMeasurement::OnDataSourceNameChanged));
    link(master->DataSourceDeletedEvent,
        MasterDelegate<ZData::ZDataSourceDeletedEventArgs>(this, &ZTimeMeasurement::OnDataSourceDeleted));
    link(master->DefaultUnitChangedEvent,
        MasterDelegate<ZData::ZUnitChangedEventArgs>(this, &ZTimeMeasurement::OnDefaultUnitChanged));
    link(master->NumberFormatterChangedEvent,
        MasterDelegate<ZData::ZNumberFormatterChangedEventArgs>(
            this, &ZTimeMeasurement::OnDefaultNumberFormatterChanged));
    link(master->NamingConventionChangedEvent,
        MasterDelegate<ZData::ZNamingConventionEventArgs>(
            this, &ZTimeMeasurement::OnNamingConventionChanged));
    link(master->ShowUnitsChangedEvent,
        MasterDelegate<ZData::ZMeasurementShowUnitsArgs>(
            this, &ZTimeMeasurement::OnMeasurementShowUnitsChanged));
}

void ZTimeMeasurement::DisconnectFromMasterTime()
{
    LinkMaster(false);
    mMaster = nullptr;
}

void ZTimeMeasurement::CheckAddMasterTimeAssociation()
{
    if (mMaster && mAssociations.isEmpty())
        AddAssociation(mMaster->GetDataToken());
}

// ---- Hooks ----

void ZTimeMeasurement::AboutToAddAssociation(ZDataAssociation&)
{
    // The master stands in only until a real measurement is followed.
    if (mMaster && mAssociations.size() == 1 && mAssociations.first()->GetActualMeasurement() == mMaster)
        RemoveAssociation(0, false);
}

void ZTimeMeasurement::AssociationRemoved(ZDataAssociation& association, bool quiet)
{
    if (!mMaster || quiet || !mAssociations.isEmpty() || association.GetActualMeasurement() == mMaster)
        return;
    AddAssociation(mMaster->GetDataToken());
}

void ZTimeMeasurement::CreatedNewDataSet(ZDataSet& set, unsigned int number)
{
    if (mMaster)
        return;
    const auto found = mSavedSymbols.find(number);
    if (found == mSavedSymbols.end())
        return;
    set.SetDataSetSymbol(found.value());
    mSavedSymbols.erase(found);
}

// ---- Answers ----

ZData::IndependentVariableType::Enum ZTimeMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return ZData::IndependentVariableType::Enum(2);
}

ZData::IndependentVariableType::Enum ZTimeMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZData::IndependentVariableType::Enum(2);
}

SamplingRate ZTimeMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate();
}

ZData::DataError::Enum ZTimeMeasurement::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    minimum = ZDataValue(0.0);
    maximum = ZDataValue(10.0);
    return ZData::DataError::NoError;
}

// ---- Collection and defaults ----

void ZTimeMeasurement::ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    ZIndependentMeasurement::ResumeCollectingData(setID, mode);
    // A resumed run has a gap: no single start and interval describe it any more.
    if (mCurrentDataSet)
        mCurrentDataSet->ConvertAllIntervalStorageToBufferedStorage();
    if (ZDataSet* own = GetDataSet(mOwnDataSetID))
        own->ConvertAllIntervalStorageToBufferedStorage();
}

void ZTimeMeasurement::ResetDefaults()
{
    ZIndependentMeasurement::ResetDefaults();
    mMinimumTypicalValue = 0;
    mMaximumTypicalValue = 10;
    if (!mMaster)
        ApplyLocalizedNames();
}

void ZTimeMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    const ZNumberFormatter previous = GetNumberFormatter();
    if (mMaster)
        mMaster->SetNumberFormatter(formatter);
    else
        mNumberFormatter = formatter;
    ZData::ZNumberFormatterChangedEventArgs args(previous, formatter);
    RaiseDefaultNumberFormatterEvent(args);
}

// ---- Saving ----

void ZTimeMeasurement::Save(QDomElement& element)
{
    if (mMaster)
        return;
    ZIndependentMeasurement::Save(element);
    for (ZDataSet* set : qAsConst(mDataSets)) {
        if (!set->IsSaved())
            continue;
        QDomElement child = element.ownerDocument().createElement(ZTimeMeasurementNs::kDataSetAttributes);
        set->SaveSymbolAttributes(child);
        element.appendChild(child);
    }
}

void ZTimeMeasurement::Open(QDomElement& element)
{
    ZIndependentMeasurement::Open(element);
    mSavedSymbols.clear();
    for (QDomElement child = element.firstChildElement(ZTimeMeasurementNs::kDataSetAttributes);
         !child.isNull(); child = child.nextSiblingElement(ZTimeMeasurementNs::kDataSetAttributes)) {
        ZDataSet scratch(nullptr);
        scratch.OpenSymbolAttributes(child);
        mSavedSymbols.insert(scratch.GetDataGroupNumber(), scratch.GetDataSetSymbol());
    }
}

// ---- Events ----

void ZTimeMeasurement::RaiseDataSetAddedEvent(ZData::ZDataSetAddedEventArgs& args)
{
    if (args.mDataSetID == ZData::AutoSetID)
        return;
    Face::RaiseDataSetAddedEvent(args);
}

void ZTimeMeasurement::OnDataSourceNameChanged(ZData::IDataSource&, ZData::ZNameChangedEventArgs& args)
{
    RaiseNameChangedEvent(args);
}

void ZTimeMeasurement::OnDataSourceDeleted(ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&)
{
    DisconnectFromMasterTime();
}

void ZTimeMeasurement::OnDefaultUnitChanged(ZData::IDataSource&, ZData::ZUnitChangedEventArgs& args)
{
    RaiseDefaultUnitChangedEvent(args);
}

void ZTimeMeasurement::OnDefaultNumberFormatterChanged(
    ZData::IDataSource&, ZData::ZNumberFormatterChangedEventArgs& args)
{
    RaiseDefaultNumberFormatterEvent(args);
}

void ZTimeMeasurement::OnNamingConventionChanged(ZData::IDataSource&, ZData::ZNamingConventionEventArgs& args)
{
    RaiseNamingConventionChangedEvent(args);
}

void ZTimeMeasurement::OnMeasurementShowUnitsChanged(
    ZData::IDataSource&, ZData::ZMeasurementShowUnitsArgs& args)
{
    RaiseShowUnitsChangedEvent(args);
}
