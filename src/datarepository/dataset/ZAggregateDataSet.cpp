#include "datarepository/dataset/ZAggregateDataSet.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QReadWriteLock>
#include <QUuid>

namespace ZAggregateDataSetNs {
const QString kMemberElement = QStringLiteral("ContainedDataSetID");
const QString kMemberAttribute = QStringLiteral("DataSetID");

ZDataValue NumberReference(unsigned int number)
{
    return ZDataValue(ZDataValue::Reference, static_cast<double>(number));
}

IDataStorage* NewIndependentStorage()
{
    return ZDataStorageFactory::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, 0, ZData::MaxMeasurementResolution / 10.0, false, false);
}

// The owner's parameter: its identifier and source type come from its token.
IDataStorage* NewDependentStorage(IDataSetContainer* container)
{
    const ZDataToken token = container ? container->_GetDataToken() : ZDataToken();
    return new ZParameterReferenceCache(token.GetDataSourceID(), token.GetDataSourceType(),
        ZData::DataParameterCacheType::ParameterMeasurement);
}
} // namespace ZAggregateDataSetNs

ZAggregateDataSet::ZAggregateDataSet(const ExperimentUID& id, const unsigned int& groupNumber,
    ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IndependentVariableType::Enum type,
    IDataStorage* independent, IDataStorage* dependent, IDataSetContainer* container)
    : ZDataSet(id, groupNumber, group, readOnly, type, independent, dependent, container)
{ }

ZAggregateDataSet::ZAggregateDataSet(IDataSetContainer* container)
    : ZDataSet(container)
{ }

ZAggregateDataSet::~ZAggregateDataSet() = default;

ZAggregateDataSet* ZAggregateDataSet::CreateForParameterMeasurement(
    const ExperimentUID& id, IDataSetContainer* container)
{
    ExperimentUID setID = id;
    if (setID.isNull())
        setID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    const unsigned int number = 0;
    return new ZAggregateDataSet(setID, number, ZData::DataParameter::DataGroup::ParameterAggregate, false,
        ZData::IndependentVariableType::Enum(2), ZAggregateDataSetNs::NewIndependentStorage(),
        ZAggregateDataSetNs::NewDependentStorage(container), container);
}

// ---- flags -------------------------------------------------------------------

void ZAggregateDataSet::SetUsesRunMappingForTrialData(bool use)
{
    if (use == mUsesRunMapping)
        return;
    const QList<ExperimentUID> members = mMembers;
    RemoveAllDataSets();
    mUsesRunMapping = use;
    for (const ExperimentUID& member : members)
        AddDataSet(member);
}

bool ZAggregateDataSet::IsSaved()
{
    if (mRemoved || Internals().mID == ZData::AutoSetID)
        return false;
    return Internals().mDataGroup != ZData::DataParameter::DataGroup::CalibrationRun;
}

// ---- the owner and the members -------------------------------------------------

unsigned int ZAggregateDataSet::PointCount()
{
    QReadLocker locker(&Internals().mLock);
    return _GetDataSize(true);
}

ZData::IDataMeasurement* ZAggregateDataSet::OwningMeasurement() const
{
    return Internals().mContainer ? Internals().mContainer->_GetDataMeasurement() : nullptr;
}

ZData::DataSourceType::Enum ZAggregateDataSet::OwnerType() const
{
    ZData::IDataMeasurement* measurement = OwningMeasurement();
    return measurement ? measurement->GetDataSourceType() : ZData::DataSourceType::Enum(0);
}

ZData::IDataInfo* ZAggregateDataSet::MemberInfo(const ExperimentUID& member) const
{
    ZData::IDataMeasurement* measurement = OwningMeasurement();
    ZData::IDataRead* read = measurement ? measurement->GetData(member) : nullptr;
    return read ? read->GetDataInfo() : nullptr;
}

unsigned int ZAggregateDataSet::BlockSize(const ExperimentUID& member) const
{
    ZData::IDataMeasurement* measurement = OwningMeasurement();
    ZData::IDataRead* read = measurement ? measurement->GetData(member) : nullptr;
    if (read == nullptr)
        return 0;
    if (ZData::DataSourceType::IsTrialParameterDataSource(measurement->GetDataSourceType())
        && mUsesRunMapping) {
        ZData::IDataInfo* info = read->GetDataInfo();
        ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
        return info && parameters
            ? parameters->GetCorrespondingRunCountForTrialNumber(info->GetDataGroupNumber())
            : 0;
    }
    return read->GetDataSize();
}

int ZAggregateDataSet::FindInsertIndex(unsigned int number) const
{
    if (OwningMeasurement() == nullptr)
        return 0;
    for (int k = 0; k < mMembers.size(); ++k) {
        ZData::IDataInfo* info = MemberInfo(mMembers.at(k));
        if (info && info->GetDataGroupNumber() > number)
            return k;
    }
    return mMembers.size();
}

int ZAggregateDataSet::FindInsertIndex(const ExperimentUID& member) const
{
    ZData::IDataInfo* info = OwningMeasurement() ? MemberInfo(member) : nullptr;
    return info ? FindInsertIndex(info->GetDataGroupNumber()) : -1;
}

unsigned int ZAggregateDataSet::GetDataCountForIndex(int position) const
{
    unsigned int count = 0;
    for (int k = 0; k < position && k < mMembers.size(); ++k)
        count += BlockSize(mMembers.at(k));
    return count;
}

unsigned int ZAggregateDataSet::GetDataCountAfterIndex(int position) const
{
    unsigned int count = 0;
    for (int k = qMax(position + 1, 0); k < mMembers.size(); ++k)
        count += BlockSize(mMembers.at(k));
    return count;
}

void ZAggregateDataSet::BuildBlock(
    unsigned int number, QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents) const
{
    independents.clear();
    dependents.clear();
    const ZData::DataSourceType::Enum type = OwnerType();
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    if (ZData::DataSourceType::IsRunParameterDataSource(type)) {
        const QVector<unsigned int> runs = parameters
            ? parameters->GetCorrespondingRunNumbersForTrialNumber(number)
            : QVector<unsigned int>();
        for (unsigned int run : runs) {
            independents.append(ZDataValue(static_cast<double>(run)));
            dependents.append(ZAggregateDataSetNs::NumberReference(run));
        }
    } else if (ZData::DataSourceType::IsTrialParameterDataSource(type)) {
        const unsigned int repeats
            = mUsesRunMapping && parameters ? parameters->GetCorrespondingRunCountForTrialNumber(number) : 1;
        for (unsigned int k = 0; k < repeats; ++k) {
            independents.append(ZDataValue(static_cast<double>(number)));
            dependents.append(ZAggregateDataSetNs::NumberReference(number));
        }
    }
}

// ---- adding and removing members --------------------------------------------------

ZData::DataError::Enum ZAggregateDataSet::AddDataSet(const ExperimentUID& member)
{
    if (mMembers.contains(member))
        return ZData::DataError::NoError;
    if (OwningMeasurement() == nullptr)
        return ZData::DataError::NoDataConnection;
    ZData::IDataInfo* info = MemberInfo(member);
    if (info == nullptr)
        return NotFound;
    const unsigned int number = info->GetDataGroupNumber();
    const int position = FindInsertIndex(number);
    const unsigned int start = GetDataCountForIndex(position);
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;
    BuildBlock(number, independents, dependents);
    mMembers.insert(position, member);
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    const ZData::DataError::Enum result = start == PointCount()
        ? _AppendDataRange(independents, dependents, true)
        : _InsertDataRangeAtIndex(start, independents, dependents, true);
    // A member without its block would shift every later block.
    if (result != ZData::DataError::NoError)
        mMembers.removeAt(position);
    return result;
}

ZData::DataError::Enum ZAggregateDataSet::DeletePoints(unsigned int first, unsigned int last)
{
    ExperimentUID transaction;
    return _DeleteDataRange(transaction, first, last, false, true, true);
}

ZData::DataError::Enum ZAggregateDataSet::RemoveDataSet(const ExperimentUID& member, bool keepForRecovery)
{
    const int position = mMembers.indexOf(member);
    ZData::IDataMeasurement* measurement = OwningMeasurement();
    if (position < 0 || measurement == nullptr)
        return NotFound;
    const unsigned int start = GetDataCountForIndex(position);
    const ZData::DataSourceType::Enum type = measurement->GetDataSourceType();
    ZData::IDataInfo* info = MemberInfo(member);
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    const unsigned int runs = info && parameters
        ? parameters->GetCorrespondingRunCountForTrialNumber(info->GetDataGroupNumber())
        : 0;

    ZData::DataError::Enum result = ZData::DataError::NoError;
    if (ZData::DataSourceType::IsTrialParameterDataSource(type) && !mUsesRunMapping) {
        result = DeletePoints(start, start);
    } else if (info && runs > 0
        && (ZData::DataSourceType::IsRunParameterDataSource(type)
            || ZData::DataSourceType::IsTrialParameterDataSource(type))) {
        result = DeletePoints(start, start + runs - 1);
    } else {
        // The block is whatever lies before the following members' blocks.
        const quint64 end = quint64(PointCount()) - GetDataCountAfterIndex(position);
        if (end > start)
            result = DeletePoints(start, static_cast<unsigned int>(end - 1));
    }
    if (result != ZData::DataError::NoError)
        return result;
    mMembers.removeAt(position);
    if (keepForRecovery)
        mRecoverableMembers.append(member);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZAggregateDataSet::RecoverDataSet(const ExperimentUID& member)
{
    if (!mRecoverableMembers.contains(member))
        return NotFound;
    const ZData::DataError::Enum result = AddDataSet(member);
    if (result != ZData::DataError::NoError)
        return result;
    mRecoverableMembers.removeAll(member);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZAggregateDataSet::RemoveAllDataSets()
{
    ZData::DataError::Enum result = ZData::DataError::NoError;
    const unsigned int size = PointCount();
    if (size > 0)
        result = DeletePoints(0, size - 1);
    mMembers.clear();
    return result;
}

ZData::DataError::Enum ZAggregateDataSet::AddTrialData()
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    if (parameters == nullptr)
        return ZData::DataError::NoError;
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;
    for (unsigned int trial : parameters->GetListOfTrialNumbers()) {
        const unsigned int repeats
            = mUsesRunMapping ? parameters->GetCorrespondingRunCountForTrialNumber(trial) : 1;
        for (unsigned int k = 0; k < repeats; ++k) {
            independents.append(ZDataValue(static_cast<double>(trial)));
            dependents.append(ZAggregateDataSetNs::NumberReference(trial));
        }
        mMembers.append(parameters->GetTrialID(trial));
    }
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    return _AppendDataRange(independents, dependents, true);
}

// ---- following a trial's runs -------------------------------------------------------

ZData::DataError::Enum ZAggregateDataSet::RewriteBlock(
    unsigned int start, unsigned int old, const QVector<unsigned int>& numbers)
{
    const int keep = qMin(static_cast<int>(old), numbers.size());
    QVector<ZDataValue> independents;
    QVector<ZDataValue> dependents;
    for (int k = 0; k < keep; ++k) {
        independents.append(ZDataValue(static_cast<double>(numbers.at(k))));
        dependents.append(ZAggregateDataSetNs::NumberReference(numbers.at(k)));
    }
    ZData::DataError::Enum result = ZData::DataError::NoError;
    if (!dependents.isEmpty()) {
        result = _ModifyDataRangeAtIndex(start, independents, dependents, false, true);
        if (result != ZData::DataError::NoError)
            return result;
    }
    if (numbers.size() > keep) {
        independents.clear();
        dependents.clear();
        for (int k = keep; k < numbers.size(); ++k) {
            independents.append(ZDataValue(static_cast<double>(numbers.at(k))));
            dependents.append(ZAggregateDataSetNs::NumberReference(numbers.at(k)));
        }
        result = start + static_cast<unsigned int>(keep) == PointCount()
            ? _AppendDataRange(independents, dependents, true)
            : _InsertDataRangeAtIndex(
                start + static_cast<unsigned int>(keep), independents, dependents, true);
    }
    return result;
}

ZData::DataError::Enum ZAggregateDataSet::UpdateDataSet(const ExperimentUID& member)
{
    const int position = mMembers.indexOf(member);
    ZData::IDataInfo* info = position >= 0 ? MemberInfo(member) : nullptr;
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    const ZData::DataSourceType::Enum type = OwnerType();
    const bool runKind = ZData::DataSourceType::IsRunParameterDataSource(type);
    const bool trialKind = ZData::DataSourceType::IsTrialParameterDataSource(type);
    if (!mUsesRunMapping || info == nullptr || parameters == nullptr || !(runKind || trialKind))
        return NotFound;

    const unsigned int number = info->GetDataGroupNumber();
    const unsigned int runs = parameters->GetCorrespondingRunCountForTrialNumber(number);
    const unsigned int start = GetDataCountForIndex(position);
    const quint64 used = quint64(start) + GetDataCountAfterIndex(position);
    const quint64 size = PointCount();
    const unsigned int old = size > used ? static_cast<unsigned int>(size - used) : 0;
    if (old == runs)
        return ZData::DataError::NoError;

    // The numbers the block must hold: the trial's runs, or the trial's own
    // number once per run.
    QVector<unsigned int> numbers = runKind ? parameters->GetCorrespondingRunNumbersForTrialNumber(number)
                                            : QVector<unsigned int>(static_cast<int>(runs), number);
    if (old < runs)
        return RewriteBlock(start, old, numbers);

    numbers.resize(static_cast<int>(qMin<quint64>(runs, static_cast<quint64>(numbers.size()))));
    ZData::DataError::Enum result = RewriteBlock(start, runs, numbers);
    if (result != ZData::DataError::NoError)
        return result;
    const unsigned int surplusStart = start + static_cast<unsigned int>(numbers.size());
    const unsigned int last = start + old - 1;
    if (surplusStart == last)
        result = _DeleteDataAtIndex(surplusStart, true);
    else if (surplusStart < last)
        result = DeletePoints(surplusStart, last);
    return result;
}

// ---- saving and opening ---------------------------------------------------------------

void ZAggregateDataSet::Save(QDomElement& element)
{
    SaveAttributes(element);
    QDomDocument document = element.ownerDocument();
    for (const ExperimentUID& member : qAsConst(mMembers)) {
        QDomElement child = document.createElement(ZAggregateDataSetNs::kMemberElement);
        child.setAttribute(ZAggregateDataSetNs::kMemberAttribute, member.toString());
        element.appendChild(child);
    }
}

void ZAggregateDataSet::PrepareStorageForOpen()
{
    QWriteLocker locker(&Internals().mLock);
    if (Internals().mCompletedFrameSegment
        && !Internals().mSegments.contains(Internals().mCompletedFrameSegment))
        delete Internals().mCompletedFrameSegment;
    Internals().mCompletedFrameSegment = nullptr;
    Internals().mAppendSegment = nullptr;
    if (!Internals().mSegments.isEmpty()) {
        while (Internals().mSegments.size() > 1)
            delete Internals().mSegments.takeLast();
        Internals().mSegments.first()->ClearAllData();
    } else {
        Internals().mSegments.append(
            CreateSegment(ZAggregateDataSetNs::NewDependentStorage(Internals().mContainer),
                ZAggregateDataSetNs::NewIndependentStorage()));
    }
    Internals().mAppendSegment = Internals().mSegments.first();
    Internals().mCompletedFrameSegment = Internals().mAppendSegment;
    AdjustSegmentIndexes();
}

void ZAggregateDataSet::Open(QDomElement& element)
{
    OpenAttributes(element);
    PrepareStorageForOpen();
    mMembers.clear();
    for (QDomElement child = element.firstChildElement(ZAggregateDataSetNs::kMemberElement); !child.isNull();
         child = child.nextSiblingElement(ZAggregateDataSetNs::kMemberElement)) {
        AddDataSet(ExperimentUID(QUuid(child.attribute(ZAggregateDataSetNs::kMemberAttribute))));
    }
}
