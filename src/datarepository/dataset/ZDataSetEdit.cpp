// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/dataset/ZDataSet.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataSegment.h"
#include "interface/api/IDataStreamProvider.h"
#include "datarepository/parameters/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include <QDomElement>

bool ZDataSet::HasDeletedData()
{
    return {};
}

bool ZDataSet::HasExcludedData()
{
    return {};
}

bool ZDataSet::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    return {};
}

bool ZDataSet::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    return {};
}

bool ZDataSet::HasTransaction()
{
    return {};
}

bool ZDataSet::HasOffsetTransaction()
{
    return {};
}

bool ZDataSet::CanOffsetIndependentValues()
{
    return {};
}

bool ZDataSet::CanOffsetDependentValues()
{
    return {};
}

double ZDataSet::GetCurrentIndependentValueOffset()
{
    return {};
}

double ZDataSet::GetCurrentDependentValueOffset()
{
    return {};
}

ZData::DataError::Enum ZDataSet::ExcludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::IncludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ReverseIncludeExcludeTransaction(const ExperimentUID& id)
{
    Q_UNUSED(id);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::SetDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::SetDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::SetDataByOrderedIndependentValue(const ZDataValue& independent, const ZDataValue& dependent)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::AppendDataValue(const ZDataValue& independent, const ZDataValue& dependent)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::AppendDataValue(const ZDataValue& independent, const ZStringValue& dependent)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::AppendDataRange(const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::InsertDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::InsertDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    Q_UNUSED(index);
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ModifyDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ModifyDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ModifyDependentDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& dependents)
{
    Q_UNUSED(first);
    Q_UNUSED(dependents);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    Q_UNUSED(first);
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ClearDataAtIndex(unsigned int index)
{
    Q_UNUSED(index);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ClearDataRangeAtIndex(unsigned int first, unsigned int last)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::DeleteDataAtIndex(unsigned int index)
{
    Q_UNUSED(index);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::DeleteDataRange(ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(keepForRecovery);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::RecoverDeletedDataBlock(const ExperimentUID& id)
{
    Q_UNUSED(id);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_AppendDataValue(const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_AppendDataValue(const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_AppendDataRange(const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal)
{
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_AppendIndexedDataRange(int indexBase, const QVector<ZStringValue>& texts, bool internal)
{
    Q_UNUSED(indexBase);
    Q_UNUSED(texts);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_InsertDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_InsertDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_InsertDataRangeAtIndex(unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ModifyDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ModifyDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ModifyDataRangeAtIndex(unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool truncate, bool internal)
{
    Q_UNUSED(first);
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    Q_UNUSED(truncate);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_SetDataAtIndex(unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_SetDataAtIndex(unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_SetDataByOrderedIndependentValue(const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ClearDataAtIndex(unsigned int index, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ClearDataRangeAtIndex(unsigned int first, unsigned int last, bool internal)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_DeleteDataAtIndex(unsigned int index, bool internal)
{
    Q_UNUSED(index);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_DeleteDataRange(ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery, bool flag, bool noTransaction)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(keepForRecovery);
    Q_UNUSED(flag);
    Q_UNUSED(noTransaction);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_ExcludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(noTransaction);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_IncludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction)
{
    Q_UNUSED(id);
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(noTransaction);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_OffsetIndependentValues(double offset, bool noTransaction)
{
    Q_UNUSED(offset);
    Q_UNUSED(noTransaction);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_OffsetDependentValues(double offset, bool noTransaction)
{
    Q_UNUSED(offset);
    Q_UNUSED(noTransaction);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::ResetDataRange(const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    Q_UNUSED(independents);
    Q_UNUSED(dependents);
    return ZData::DataError::InvalidOperation;
}

void ZDataSet::ReplaceStorage(IDataStorage* dependent, IDataStorage* independent)
{
    Q_UNUSED(dependent);
    Q_UNUSED(independent);
}

void ZDataSet::ConvertAllIntervalStorageToBufferedStorage()
{
}

void ZDataSet::DeleteTrailingEmptySegments()
{
}

bool ZDataSet::AcquireDataSetTransactionRecord(ZDataSetTransactionRecord& holder)
{
    Q_UNUSED(holder);
    return {};
}

bool ZDataSet::ApplyDataSetTransactionRecord(ZDataSetTransactionRecord& holder)
{
    Q_UNUSED(holder);
    return {};
}

void ZDataSet::CheckSegmentList()
{
}

void ZDataSet::_DeleteTrailingEmptySegments()
{
}

void ZDataSet::NotifyStorageOverflowIfNeeded(ZData::DataError::Enum error)
{
    Q_UNUSED(error);
}

void ZDataSet::RecomputeReplaySizeAfterEdit()
{
}

ZData::DataError::Enum ZDataSet::MakeKeptPart(IDataStorage* storage, unsigned int first, unsigned int count, TransactionStorage*& part)
{
    Q_UNUSED(storage);
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(part);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::RecoverKeptPart(TransactionStorage* part, bool dependentSide, unsigned int first, unsigned int count)
{
    Q_UNUSED(part);
    Q_UNUSED(dependentSide);
    Q_UNUSED(first);
    Q_UNUSED(count);
    return ZData::DataError::InvalidOperation;
}

ZDataSet::TransactionStorage::~TransactionStorage() { }
ZDataSet::DeletedDataTransactionRecord::~DeletedDataTransactionRecord() { }
ZDataSet::ModifiedDataTransactionRecord::~ModifiedDataTransactionRecord() { }
ZDataSetTransactionRecord::~ZDataSetTransactionRecord() { }
void ZDataSetTransactionRecord::SetTransactionRecord(const ZDataSet::TransactionStack& records) { Q_UNUSED(records); }
void ZDataSetTransactionRecord::GetTransactionRecord(bool take, ZDataSet::TransactionStack& records) { Q_UNUSED(take); Q_UNUSED(records); }
unsigned int ZDataSetTransactionRecord::GetRequiredDataSizeToProcess() { return 0; }
void ZDataSetTransactionRecord::DetermineRequiredDataCountToProcess() { }
