#include "datarepository/sources/ZPointAxisMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZDataAssociation.h"

#include <QVariant>

#include <algorithm>

namespace ZPointAxisMeasurementNs {

constexpr auto sAxisGroup = ZData::DataParameter::DataGroup::NaturalIndependent;
constexpr auto sAxisVariableType = ZData::IndependentVariableType::Enum(2);

ZDateTime RunTime(const ExperimentUID& parameter)
{
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!manager)
        return ZDateTime();
    QVariant value;
    manager->GetRunParameterValue(value, 0, parameter);
    return ZDateTime(value.toDateTime());
}

} // namespace ZPointAxisMeasurementNs

ZPointAxisMeasurement::ZPointAxisMeasurement(const ExperimentUID& id, const ExperimentUID& dataSetID)
    : mDataSetID(dataSetID)
    , mDataSetSymbol(ZDataSymbol::EmptySymbol)
{
    mIdentifier = id;
}

ZPointAxisMeasurement::~ZPointAxisMeasurement()
{
    while (!mAssociations.isEmpty())
        RemoveAssociation(0);
}

void ZPointAxisMeasurement::ReleaseAssociationsAndAnnounce()
{
    while (!mAssociations.isEmpty())
        RemoveAssociation(0);
    RaiseFinalDeletedEvent();
}

unsigned int ZPointAxisMeasurement::ClippedCount(unsigned int first, unsigned int count, unsigned int size)
{
    return std::min(count, size - first);
}

// ---- Associations ----------------------------------------------------------------------

void ZPointAxisMeasurement::AddAssociation(const ZDataToken& token)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository ? repository->GetDataMeasurement(token.GetDataSourceID()) : nullptr;
    if (!measurement) {
        AddTokenWithoutMeasurement(token);
        return;
    }
    auto* association = new ZDataAssociation(this);
    association->mFollowCollectedData = true;
    association->SetMeasurement(measurement);
    association->SetSpecificDataSetID(token.GetDataSetID());
    mAssociations.append(association);
}

void ZPointAxisMeasurement::RemoveAssociation(const ZDataToken& token)
{
    if (ZData::DataSourceType::IsConstant(token.GetDataSourceType())) {
        RemoveConstantToken(token);
        return;
    }
    const int found = FindAssociation(token);
    if (found >= 0)
        RemoveAssociation(found);
}

void ZPointAxisMeasurement::RemoveAssociation(int index)
{
    if (index < 0 || index >= mAssociations.size())
        return;
    ZDataAssociation* association = mAssociations.takeAt(index);
    association->ClearMeasurement();
    delete association;
}

void ZPointAxisMeasurement::UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID)
{
    const int found = FindAssociation(token);
    if (found >= 0)
        mAssociations.at(found)->SetSpecificDataSetID(setID);
}

int ZPointAxisMeasurement::FindAssociation(const ZDataToken& token) const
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

void ZPointAxisMeasurement::NotifyDataSourceDeleted(
    ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs&)
{
    RemoveAssociation(mAssociations.indexOf(&association));
}

// ---- Measurement face ------------------------------------------------------------------

ZData::IDataRead* ZPointAxisMeasurement::GetData(const ExperimentUID& setID)
{
    return setID == mDataSetID ? this : nullptr;
}

ZData::IDataRead* ZPointAxisMeasurement::GetLatestData(ZData::DataParameter::DataGroup::Enum group)
{
    return group == ZPointAxisMeasurementNs::sAxisGroup ? this : nullptr;
}

ExperimentUID ZPointAxisMeasurement::GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group)
{
    return group == ZPointAxisMeasurementNs::sAxisGroup ? mDataSetID : ExperimentUID(ZData::NullSetID);
}

ZData::IDataInfo* ZPointAxisMeasurement::GetDataInfo(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number)
{
    return group == ZPointAxisMeasurementNs::sAxisGroup && number == 1 ? this : nullptr;
}

ZData::IDataInfo* ZPointAxisMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    return setID == mDataSetID ? this : nullptr;
}

void ZPointAxisMeasurement::GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum)
{
    sets.clear();
    if (mDataSetID != ZData::NullSetID)
        sets.append(this);
}

void ZPointAxisMeasurement::GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum)
{
    ids.clear();
    if (mDataSetID != ZData::NullSetID)
        ids.append(mDataSetID);
}

unsigned int ZPointAxisMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum)
{
    return mDataSetID != ZData::NullSetID ? 1u : 0u;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    minimum = ZDataValue(0.0);
    maximum = ZDataValue(10.0);
    return ZData::DataError::NoError;
}

ZData::IndependentVariableType::Enum ZPointAxisMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return ZPointAxisMeasurementNs::sAxisVariableType;
}

ZData::IndependentVariableType::Enum ZPointAxisMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZPointAxisMeasurementNs::sAxisVariableType;
}

ZData::DataParameter::DataGroup::Enum ZPointAxisMeasurement::GetDefaultDataGroup()
{
    return ZPointAxisMeasurementNs::sAxisGroup;
}

// ---- Data-set information -------------------------------------------------------------------

ZDataToken ZPointAxisMeasurement::GetDataToken()
{
    return ZDataSource::GetDataToken();
}

ZDateTime ZPointAxisMeasurement::GetStartTime()
{
    return ZPointAxisMeasurementNs::RunTime(ZData::DataParameter::RunStartTime);
}

ZDateTime ZPointAxisMeasurement::GetStopTime()
{
    return ZPointAxisMeasurementNs::RunTime(ZData::DataParameter::RunStopTime);
}

bool ZPointAxisMeasurement::IsSameSet(const ZDataToken& token)
{
    return token.GetDataSourceID() == mIdentifier && token.GetDataSetID() == mDataSetID;
}

ZData::IndependentVariableType::Enum ZPointAxisMeasurement::GetIndependentVariableType()
{
    return ZPointAxisMeasurementNs::sAxisVariableType;
}

SamplingRate ZPointAxisMeasurement::GetSampleRate()
{
    return SamplingRate();
}

bool ZPointAxisMeasurement::IsCollectingPreviewData()
{
    ZData::IRepository* repository = ZData::Repository();
    return repository && ZData::RecordingMode::IsPreviewMode(repository->GetCollectionRecordingMode());
}

ZData::DataParameter::DataGroup::Enum ZPointAxisMeasurement::GetDataGroup()
{
    return ZPointAxisMeasurementNs::sAxisGroup;
}

// ---- Data reads -----------------------------------------------------------------------------

unsigned int ZPointAxisMeasurement::CountOf(bool nonPreview) const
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
    return largest > 0 ? largest : CountWithoutData();
}

unsigned int ZPointAxisMeasurement::GetDataSize()
{
    return CountOf(false);
}

unsigned int ZPointAxisMeasurement::GetNonPreviewDataSize()
{
    return CountOf(true);
}

void ZPointAxisMeasurement::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    size = GetDataSize();
    nonPreview = size;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (index >= GetDataSize()) {
        value.SetEmpty();
        return ZData::DataError::InvalidIndex;
    }
    value = ZDataValue(ValueAt(index));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    if (index >= GetDataSize()) {
        value = ZStringValue();
        return ZData::DataError::InvalidIndex;
    }
    // The const form leaves the formatter's cache alone: reads may come from workers.
    const ZNumberFormatter& formatter = mValueFormatter;
    value = ZStringValue(formatter.GetTextualRepresentation(ValueAt(index)));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ClippedCount(first, count, size);
    empty = false;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDataByIndependentVar(
    const ZDataValue&, unsigned int&, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDataByIndependentVar(
    const ZDataValue&, unsigned int&, ZStringValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetDefaultDataValue(ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZPointAxisMeasurement::EvaluateAt(const ZDataValue&, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetIndependentValueAtIndex(unsigned int, ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetIndependentDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZDataValue>&)
{
    return ZData::DataError::UndefinedResult;
}

unsigned int ZPointAxisMeasurement::GetIndexOfIndependentData(const ZDataValue&)
{
    // An index answer: "no index" rather than an error code a caller would read as index 11.
    return 0xFFFFFFFFu;
}

ZData::DataError::Enum ZPointAxisMeasurement::GetAbsoluteDataTime(unsigned int, ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}
