#include "datarepository/sources/ZIndexMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZIndexDataSetAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/associations/ZDataAssociation.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace ZIndexMeasurementNs {

constexpr auto sIndexGroup = ZData::DataParameter::DataGroup::NaturalIndependent;
constexpr auto sIndexVariableType = ZData::IndependentVariableType::Enum(2);
constexpr unsigned int sNoIndex = 0xFFFFFFFFu;

ZDateTime RunTime(const ExperimentUID& parameter)
{
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!manager)
        return ZDateTime();
    QVariant value;
    manager->GetRunParameterValue(value, 0, parameter);
    return ZDateTime(value.toDateTime());
}

// Clips count so that first + count stays within size, without wrapping.
unsigned int ClippedCount(unsigned int first, unsigned int count, unsigned int size)
{
    return std::min(count, size - first);
}

// The number truncated toward zero, wrapped to 32 bits; NaN and values
// beyond the 64-bit range (whose conversion would be undefined) give 0xFFFFFFFF.
unsigned int TruncatedIndex(double number)
{
    if (!(std::fabs(number) < 9.0e18))
        return sNoIndex;
    return static_cast<unsigned int>(static_cast<qint64>(number));
}

} // namespace ZIndexMeasurementNs

ZIndexMeasurement::ZIndexMeasurement(const ExperimentUID& id)
    : mDataSetID(ZData::IndexSetID)
    , mDataSetSymbol(ZDataSymbol::EmptySymbol)
{
    mIdentifier = id;
    mGenericType = ZData::GenericMeasurementType::Enum(2);
    mBaseUnit = ZData::UnitType::Unitless;
    mDefaultUnit = ZData::UnitType::Unitless;
    const QString name = IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(QStringLiteral("Index"));
    mMeasurementName = name;
    mLongName = name;
    mShortName = name;
    mSymbolName = name;
    mNumberFormatter.SetFixedPrecision(0);
}

ZIndexMeasurement::~ZIndexMeasurement()
{
    while (!mAssociations.isEmpty())
        RemoveAssociation(0);
    RaiseFinalDeletedEvent();
}

ZIndexMeasurement* ZIndexMeasurement::GetMasterIndexMeasurement() const
{
    if (mIsMaster)
        return nullptr;
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return nullptr;
    ZData::IDataSource* source = repository->GetDataSource(repository->GetIndexDataToken().GetDataSourceID());
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::Index)
        return nullptr;
    ZIndexMeasurement* master = dynamic_cast<ZIndexMeasurement*>(source);
    // A proxy never reads its names from itself through the master lookup.
    return master == this ? nullptr : master;
}

// ---- Associations ----------------------------------------------------------------------

ZData::IndependentMeasurementType::Enum ZIndexMeasurement::GetIndependentMeasurementType()
{
    return ZData::IndependentMeasurementType::Index;
}

void ZIndexMeasurement::AddAssociation(const ZDataToken& token)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement =
        repository ? repository->GetDataMeasurement(token.GetDataSourceID()) : nullptr;
    if (measurement) {
        auto* association = new ZDataAssociation(this);
        association->mFollowCollectedData = true;
        association->SetMeasurement(measurement);
        association->SetSpecificDataSetID(token.GetDataSetID());
        mAssociations.append(association);
        return;
    }
    if (ZData::DataSourceType::IsConstant(token.GetDataSourceType())
        && !mConstantSources.contains(token.GetDataSourceID()))
        mConstantSources.append(token.GetDataSourceID());
}

void ZIndexMeasurement::RemoveAssociation(const ZDataToken& token)
{
    if (ZData::DataSourceType::IsConstant(token.GetDataSourceType())) {
        mConstantSources.removeOne(token.GetDataSourceID());
        return;
    }
    const int found = FindAssociation(token);
    if (found >= 0)
        RemoveAssociation(found);
}

void ZIndexMeasurement::RemoveAssociation(int index)
{
    if (index < 0 || index >= mAssociations.size())
        return;
    ZDataAssociation* association = mAssociations.takeAt(index);
    association->ClearMeasurement();
    delete association;
}

void ZIndexMeasurement::UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID)
{
    const int found = FindAssociation(token);
    if (found >= 0)
        mAssociations.at(found)->SetSpecificDataSetID(setID);
}

int ZIndexMeasurement::FindAssociation(const ZDataToken& token) const
{
    for (int i = 0; i < mAssociations.size(); ++i) {
        ZDataAssociation* association = mAssociations.at(i);
        ZData::IDataMeasurement* measurement = association->GetDataMeasurement();
        if (measurement && measurement->GetDataSourceEUID() == token.GetDataSourceID()
            && association->GetSpecificDataSetID() == token.GetDataSetID())
            return i;
    }
    return -1;
}

void ZIndexMeasurement::NotifyDataSourceDeleted(ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs&)
{
    RemoveAssociation(mAssociations.indexOf(&association));
}

// ---- Measurement face ------------------------------------------------------------------

ZData::IDataRead* ZIndexMeasurement::GetData(const ExperimentUID& setID)
{
    return setID == mDataSetID ? this : nullptr;
}

ZData::IDataRead* ZIndexMeasurement::GetLatestData(ZData::DataParameter::DataGroup::Enum group)
{
    return group == ZIndexMeasurementNs::sIndexGroup ? this : nullptr;
}

ExperimentUID ZIndexMeasurement::GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group)
{
    return group == ZIndexMeasurementNs::sIndexGroup ? mDataSetID : ExperimentUID(ZData::NullSetID);
}

ZData::IDataInfo* ZIndexMeasurement::GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number)
{
    return group == ZIndexMeasurementNs::sIndexGroup && number == 1 ? this : nullptr;
}

ZData::IDataInfo* ZIndexMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    return setID == mDataSetID ? this : nullptr;
}

void ZIndexMeasurement::GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum)
{
    sets.clear();
    if (mDataSetID != ZData::NullSetID)
        sets.append(this);
}

void ZIndexMeasurement::GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum)
{
    ids.clear();
    if (mDataSetID != ZData::NullSetID)
        ids.append(mDataSetID);
}

unsigned int ZIndexMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum)
{
    return mDataSetID != ZData::NullSetID ? 1u : 0u;
}

ZDataAdapter* ZIndexMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (setID != mDataSetID)
        return nullptr;
    return new ZIndexDataSetAdapter(this);
}

void ZIndexMeasurement::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    minimum = ZDataValue(0.0);
    maximum = ZDataValue(10.0);
}

ZData::IndependentVariableType::Enum ZIndexMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return ZIndexMeasurementNs::sIndexVariableType;
}

ZData::IndependentVariableType::Enum ZIndexMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZIndexMeasurementNs::sIndexVariableType;
}

ZData::DataParameter::DataGroup::Enum ZIndexMeasurement::GetDefaultDataGroup()
{
    return ZIndexMeasurementNs::sIndexGroup;
}

// ---- Names -------------------------------------------------------------------------------

QString ZIndexMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedName(convention, mask);
    return ZDataSource::GetQualifiedName(convention, mask);
}

QString ZIndexMeasurement::GetGenericName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetGenericName();
    return ZDataSource::GetGenericName();
}

QString ZIndexMeasurement::GetMeasurementName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetMeasurementName();
    return ZDataSource::GetMeasurementName();
}

QString ZIndexMeasurement::GetLongName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetLongName();
    return ZDataSource::GetLongName();
}

QString ZIndexMeasurement::GetQualifiedLongName()
{
    // The master's long name stands for the qualified one too.
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetLongName();
    return ZDataSource::GetQualifiedLongName();
}

QString ZIndexMeasurement::GetShortName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShortName();
    return ZDataSource::GetShortName();
}

QString ZIndexMeasurement::GetQualifiedShortName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedShortName();
    return ZDataSource::GetQualifiedShortName();
}

QString ZIndexMeasurement::GetSymbolName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetSymbolName();
    return ZDataSource::GetSymbolName();
}

QString ZIndexMeasurement::GetQualifiedSymbolName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedSymbolName();
    return ZDataSource::GetQualifiedSymbolName();
}

bool ZIndexMeasurement::GetShowMeasurementSymbol()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShowMeasurementSymbol();
    return ZDataSource::GetShowMeasurementSymbol();
}

QString ZIndexMeasurement::GetDataSourceNameQualifier()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetDataSourceNameQualifier();
    return QString();
}

bool ZIndexMeasurement::GetShowDataSourceNameQualifier()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShowDataSourceNameQualifier();
    return false;
}

// ---- Data-set information -------------------------------------------------------------------

ZDataToken ZIndexMeasurement::GetDataToken()
{
    return ZDataSource::GetDataToken();
}

QString ZIndexMeasurement::GetName()
{
    return mMeasurementName;
}

ZDateTime ZIndexMeasurement::GetStartTime()
{
    return ZIndexMeasurementNs::RunTime(ZData::DataParameter::RunStartTime);
}

ZDateTime ZIndexMeasurement::GetStopTime()
{
    return ZIndexMeasurementNs::RunTime(ZData::DataParameter::RunStopTime);
}

bool ZIndexMeasurement::IsSameSet(const ZDataToken& token)
{
    return token.GetDataSourceID() == mIdentifier && token.GetDataSetID() == mDataSetID;
}

ZData::IndependentVariableType::Enum ZIndexMeasurement::GetIndependentVariableType()
{
    return ZIndexMeasurementNs::sIndexVariableType;
}

SamplingRate ZIndexMeasurement::GetSampleRate()
{
    return SamplingRate();
}

bool ZIndexMeasurement::IsCollectingPreviewData()
{
    ZData::IRepository* repository = ZData::Repository();
    return repository && ZData::RecordingMode::IsPreviewMode(repository->GetCollectionRecordingMode());
}

ZData::DataParameter::DataGroup::Enum ZIndexMeasurement::GetDataGroup()
{
    return ZIndexMeasurementNs::sIndexGroup;
}

// ---- Data reads -----------------------------------------------------------------------------

unsigned int ZIndexMeasurement::CountOf(bool nonPreview) const
{
    if (mDataSetID == ZData::NullSetID)
        return 0;
    unsigned int largest = 0;
    for (ZDataAssociation* association : mAssociations) {
        if (ZDataSet* set = association->GetSpecificDataSet()) {
            const unsigned int size = nonPreview ? set->GetNonPreviewDataSize() : set->GetDataSize();
            largest = std::max(largest, size);
        }
    }
    if (largest > 0)
        return largest;
    return mConstantSources.isEmpty() ? 0u : 1u;
}

unsigned int ZIndexMeasurement::GetDataSize()
{
    return CountOf(false);
}

unsigned int ZIndexMeasurement::GetNonPreviewDataSize()
{
    return CountOf(true);
}

void ZIndexMeasurement::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    size = GetDataSize();
    nonPreview = size;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (index >= GetDataSize()) {
        value.SetEmpty();
        return ZData::DataError::InvalidIndex;
    }
    value = ZDataValue(double(index) + 1.0);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    if (index >= GetDataSize()) {
        value = ZStringValue();
        return ZData::DataError::InvalidIndex;
    }
    // The const form leaves the formatter's cache alone: reads may come from workers.
    const ZNumberFormatter& formatter = mValueFormatter;
    value = ZStringValue(formatter.GetTextualRepresentation(double(index) + 1.0));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataRangeAtIndex(unsigned int first, unsigned int& count,
    QVector<ZDataValue>& values)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ZIndexMeasurementNs::ClippedCount(first, count, size);
    values.resize(int(count));
    for (unsigned int k = 0; k < count; ++k)
        values[int(k)] = ZDataValue(double(first) + double(k) + 1.0);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataRangeAtIndex(unsigned int first, unsigned int& count,
    QVector<ZStringValue>& values)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ZIndexMeasurementNs::ClippedCount(first, count, size);
    values.resize(int(count));
    for (unsigned int k = 0; k < count; ++k)
        values[int(k)] = ZStringValue(ZNumberFormatter::IntegerToString(int(first + k + 1), false, false));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count,
    bool& empty)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ZIndexMeasurementNs::ClippedCount(first, count, size);
    empty = false;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZStringValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentDataValue(ZDataValue& value)
{
    value = ZDataValue(double(GetDataSize()));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentDataValue(ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetCurrentDataValue(number);
    value = ZStringValue(number);
    return result;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZIndexMeasurement::GetDefaultDataValue(ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZIndexMeasurement::EvaluateAt(const ZDataValue&, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZIndexMeasurement::GetIndependentValueAtIndex(unsigned int, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZIndexMeasurement::GetIndependentDataRangeAtIndex(unsigned int, unsigned int&,
    QVector<ZDataValue>&)
{
    return ZData::DataError::UndefinedResult;
}

unsigned int ZIndexMeasurement::GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist)
{
    // Truncated, not rounded: 2.9 is point 2 (index 1).
    unsigned int index = value.IsEmpty() ? 0u : ZIndexMeasurementNs::TruncatedIndex(value.GetNumber());
    if (!next)
        index -= 1u;
    if (mustExist && index >= GetDataSize())
        return ZIndexMeasurementNs::sNoIndex;
    return index;
}

unsigned int ZIndexMeasurement::GetIndexOfIndependentData(const ZDataValue&)
{
    // An index answer: "no index" rather than an error code a caller would read as index 11.
    return ZIndexMeasurementNs::sNoIndex;
}

ZData::DataError::Enum ZIndexMeasurement::GetAbsoluteDataTime(unsigned int, ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}
