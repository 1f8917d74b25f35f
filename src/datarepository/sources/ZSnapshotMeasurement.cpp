#include "datarepository/sources/ZSnapshotMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomElement>
#include <QUuid>

namespace ZSnapshotMeasurementNs {

using QualifierDelegate = ZOneArgDelegate<ZSnapshotMeasurement, ZSnapshotMeasurement, ZData::IDataSource&>;
using NameDelegate = ZTwoArgDelegate<ZSnapshotMeasurement, ZSnapshotMeasurement, ZData::IDataSource&,
    ZData::ZNameChangedEventArgs&>;

const QString kUserBuffStorageType = QStringLiteral("UserBuffStorageType");
const QString kMeasurementIndVarType = QStringLiteral("MeasurementIndVarType");
const QString kNaturalIndependentVarType = QStringLiteral("NaturalIndependentVarType");
const QString kNaturalIndependentDataSourceID = QStringLiteral("NaturalIndependentDataSourceID");
const QString kBaseSourceID = QStringLiteral("BaseSourceID");
const QString kMeasurementSnapshotType = QStringLiteral("MeasurementSnapshotType");

// 0 when absent or not a number.
int ReadInteger(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok);
    return ok ? value : 0;
}

ZData::IDataSource* FindSource(const ExperimentUID& id)
{
    if (id.isNull())
        return nullptr;
    ZData::IRepository* repository = ZData::Repository();
    return repository ? repository->GetDataSource(id) : nullptr;
}

} // namespace ZSnapshotMeasurementNs

ZData::DataParameter::DataGroup::Enum ZSnapshotMeasurement::GroupForKind(
    ZData::MeasurementSnapshotType::Enum kind)
{
    switch (kind) {
    case ZData::MeasurementSnapshotType::Histogram:
        return ZData::DataParameter::DataGroup::HistogramSnapshot;
    case ZData::MeasurementSnapshotType::FFT:
        return ZData::DataParameter::DataGroup::FFTSnapshot;
    default:
        break;
    }
    return ZData::DataParameter::DataGroup::NoGroup;
}

ZSnapshotMeasurement::ZSnapshotMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
{
    mDataGroup = GroupForKind(mMeasurementSnapshotType);
}

ZSnapshotMeasurement::ZSnapshotMeasurement(const ExperimentUID& id,
    ZData::GenericMeasurementType::Enum generic, const ExperimentUID& baseSourceID,
    ZData::MeasurementSnapshotType::Enum kind)
    : ZDataMeasurementFace(id)
    , mBaseSourceID(baseSourceID)
    , mMeasurementSnapshotType(kind)
{
    mGenericType = generic;
    mDataGroup = GroupForKind(kind);
    AddBaseSourceEventHandlers();
}

ZSnapshotMeasurement::~ZSnapshotMeasurement()
{
    // Every set goes with its event while the whole object still answers.
    mEventsSuspended = false;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
    RemoveBaseSourceEventHandlers();
}

// ---- The base measurement ----

void ZSnapshotMeasurement::AddBaseSourceEventHandlers()
{
    using namespace ZSnapshotMeasurementNs;
    ZData::IDataSource* base = FindSource(mBaseSourceID);
    if (!base)
        return;
    base->QualifierNameChangedEvent.AddDelegate(
        QualifierDelegate(this, &ZSnapshotMeasurement::OnDataSourceQualifierNameChanged));
    base->NameChangedEvent.AddDelegate(NameDelegate(this, &ZSnapshotMeasurement::OnDataSourceNameChanged));
    if (auto* source = dynamic_cast<ZDataSource*>(base)) {
        mChannelIDName = source->GetDataSourceNameQualifier();
        mShowChannelIDName = source->GetShowDataSourceNameQualifier();
        mShowSymbolQualifierName = source->GetShowSymbolQualifierName();
    }
}

void ZSnapshotMeasurement::RemoveBaseSourceEventHandlers()
{
    using namespace ZSnapshotMeasurementNs;
    ZData::IDataSource* base = FindSource(mBaseSourceID);
    if (!base)
        return;
    base->QualifierNameChangedEvent.RemoveDelegate(
        QualifierDelegate(this, &ZSnapshotMeasurement::OnDataSourceQualifierNameChanged));
    base->NameChangedEvent.RemoveDelegate(NameDelegate(this, &ZSnapshotMeasurement::OnDataSourceNameChanged));
}

void ZSnapshotMeasurement::OnDataSourceQualifierNameChanged(ZData::IDataSource& base)
{
    // Only the show flag is followed; a new qualifier text alone waits for the
    // next flag change.
    const bool show = base.GetShowDataSourceNameQualifier();
    if (show == mShowChannelIDName)
        return;
    mChannelIDName = base.GetDataSourceNameQualifier();
    mShowChannelIDName = show;
    RaiseQualifierNameChangedEvent();
}

void ZSnapshotMeasurement::OnDataSourceNameChanged(
    ZData::IDataSource& base, ZData::ZNameChangedEventArgs& args)
{
    if (args.mKind != ZData::ZNameChangedEventArgs::SymbolName)
        return;
    auto* source = dynamic_cast<ZDataSource*>(&base);
    if (!source || source->GetShowSymbolQualifierName() == mShowSymbolQualifierName)
        return;
    const QString before = GetQualifiedSymbolName();
    mShowSymbolQualifierName = source->GetShowSymbolQualifierName();
    mChannelIDName = source->GetDataSourceNameQualifier();
    ZData::ZNameChangedEventArgs changed(
        before, GetQualifiedSymbolName(), ZData::ZNameChangedEventArgs::SymbolName);
    RaiseNameChangedEvent(changed);
}

// ---- Names ----

QString ZSnapshotMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    const bool symbol = convention == ZData::NamingConventionID::SymbolName;
    QString name = GetDataSourceName(convention);
    if (mask & 1)
        name = QStringHelper::BuildDataName(name, mChannelIDName, symbol, false);
    if (mask & ZData::NamingQualifierMask::Symbol)
        name = QStringHelper::BuildDataNameWithSymbol(name, mSymbolName, symbol);
    return name;
}

QString ZSnapshotMeasurement::GetQualifiedLongName()
{
    return mShowChannelIDName ? QStringHelper::BuildDataName(mLongName, mChannelIDName, false, false)
                              : mLongName;
}

QString ZSnapshotMeasurement::GetQualifiedShortName()
{
    return mShowChannelIDName ? QStringHelper::BuildDataName(mShortName, mChannelIDName, false, false)
                              : mShortName;
}

QString ZSnapshotMeasurement::GetQualifiedSymbolName()
{
    return mShowSymbolQualifierName ? QStringHelper::BuildDataName(mSymbolName, mChannelIDName, true, false)
                                    : mSymbolName;
}

void ZSnapshotMeasurement::SetShowDataSourceNameQualifier(bool show)
{
    if (show == mShowChannelIDName)
        return;
    mShowChannelIDName = show;
    RaiseQualifierNameChangedEvent();
}

// ---- Persistence ----

void ZSnapshotMeasurement::Save(QDomElement& element)
{
    using namespace ZSnapshotMeasurementNs;
    ZDataMeasurement::Save(element);
    element.setAttribute(kUserBuffStorageType, qulonglong(unsigned(mUserBuffStorageType)));
    element.setAttribute(kMeasurementIndVarType, qlonglong(mMeasurementIndVarType));
    element.setAttribute(kNaturalIndependentVarType, qlonglong(mNaturalIndependentVarType));
    element.setAttribute(kNaturalIndependentDataSourceID, mNaturalIndependentDataSourceID.toString());
    element.setAttribute(kBaseSourceID, mBaseSourceID.toString());
    element.setAttribute(kMeasurementSnapshotType, qlonglong(mMeasurementSnapshotType));
}

void ZSnapshotMeasurement::Open(QDomElement& element)
{
    using namespace ZSnapshotMeasurementNs;
    ZDataMeasurement::Open(element);
    mUserBuffStorageType = ZData::BufferStorageType::Enum(ReadInteger(element, kUserBuffStorageType));
    mMeasurementIndVarType = IndependentType(ReadInteger(element, kMeasurementIndVarType));
    mNaturalIndependentVarType = IndependentType(ReadInteger(element, kNaturalIndependentVarType));
    mNaturalIndependentDataSourceID
        = ExperimentUID(QUuid(element.attribute(kNaturalIndependentDataSourceID)));
    if (element.hasAttribute(kBaseSourceID)) {
        // Opening twice must not follow the base twice.
        RemoveBaseSourceEventHandlers();
        mBaseSourceID = ExperimentUID(QUuid(element.attribute(kBaseSourceID)));
        AddBaseSourceEventHandlers();
    }
    mMeasurementSnapshotType = element.hasAttribute(kMeasurementSnapshotType)
        ? ZData::MeasurementSnapshotType::Enum(ReadInteger(element, kMeasurementSnapshotType))
        : ZData::MeasurementSnapshotType::Histogram;
    // The group is not saved: it follows the kind.
    mDataGroup = GroupForKind(mMeasurementSnapshotType);
}

void ZSnapshotMeasurement::CreateDataSet(const QString& name, ExperimentUID& id, unsigned int number)
{
    if (id == ZData::NullSetID)
        id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    IDataStorage* independent = ZDataStorageFactory::CreateIndexDataStorage();
    IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
        mUserBuffStorageType, 0, ZData::MaxMeasurementResolution / 10.0, false, false);
    if (!independent || !dependent) {
        delete independent;
        delete dependent;
        return;
    }
    auto* set = new ZDataSet(
        id, number, GetDefaultDataGroup(), false, mMeasurementIndVarType, independent, dependent, this);
    set->SetName(name);
    AddDataSetToList(set);
}

void ZSnapshotMeasurement::DeleteDataSet(const ExperimentUID& id, bool keepRecoverable)
{
    DeleteDataSetFromList(id, keepRecoverable);
}

void ZSnapshotMeasurement::RecoverDataSet(const ExperimentUID& id)
{
    RecoverDeletedDataSet(id);
}

ZData::IDataEdit* ZSnapshotMeasurement::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZSnapshotMeasurement::IndependentType ZSnapshotMeasurement::GetNaturalIndependentVariableType(
    ExperimentUID& sourceID)
{
    sourceID = mNaturalIndependentDataSourceID;
    return mNaturalIndependentVarType;
}

ZSnapshotMeasurement::IndependentType ZSnapshotMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID& sourceID)
{
    return GetNaturalIndependentVariableType(sourceID);
}

void ZSnapshotMeasurement::SetNaturalIndependentDataType(IndependentType type)
{
    mNaturalIndependentVarType = type;
    if (type != NaturalFromDataSource)
        mNaturalIndependentDataSourceID = ExperimentUID();
}

void ZSnapshotMeasurement::SetNaturalIndependentDataSourceID(const ExperimentUID& sourceID)
{
    mNaturalIndependentDataSourceID = sourceID;
    mNaturalIndependentVarType = NaturalFromDataSource;
}
