#include "datarepository/dataset/ZDataSegment.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZStorageCacheBase.h"
#include "datarepository/storage/ZStringCache.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ZDataSegmentNs {

const QString kDependentElement = QStringLiteral("DependentStorageElement");
const QString kIndependentElement = QStringLiteral("IndependentStorageElement");
const QString kStorageTypeAttribute = QStringLiteral("StorageType");
const QString kOldStorageTypeAttribute = QStringLiteral("DataCacheStorageType");

void LogRollbackFailure(const char* what, ZData::DataError::Enum error)
{
    qCWarning(lcDataRepository).noquote()
        << QStringLiteral("ZDataSegment: rollback of a failed edit could not %1, error = %2")
               .arg(QLatin1String(what))
               .arg(static_cast<int>(error));
}

// Brings a storage back to the length it had before a failed step: positions
// the step added at the end are deleted; a computed storage that shrank gets
// its count back.
void RestoreSize(IDataStorage* storage, unsigned int oldSize)
{
    const unsigned int size = storage->GetDataSize();
    if (size > oldSize) {
        const ZData::DataError::Enum error = storage->DeleteDataRange(oldSize, size - 1);
        if (error != ZData::DataError::NoError)
            LogRollbackFailure("remove added positions", error);
    } else if (size < oldSize) {
        storage->SetDataSize(oldSize);
    }
}

// Takes back an insert at position p into a storage that held oldSize values:
// the inserted run at p, or everything from the old end when p was past it
// (padding included).
void UndoInsert(IDataStorage* storage, unsigned int p, unsigned int oldSize)
{
    const unsigned int size = storage->GetDataSize();
    if (size <= oldSize) {
        return;
    }
    const unsigned int added = size - oldSize;
    const ZData::DataError::Enum error = p >= oldSize ? storage->DeleteDataRange(oldSize, size - 1)
                                                      : storage->DeleteDataRange(p, p + added - 1);
    if (error != ZData::DataError::NoError)
        LogRollbackFailure("remove inserted positions", error);
}

// One value or a run of values kept to undo an edit, in the form its storage
// holds them: text for a text storage, numbers otherwise.
struct ValueBackup
{
    bool text = false;
    QVector<ZDataValue> numbers;
    QVector<ZStringValue> texts;

    unsigned int Count() const
    {
        return text ? static_cast<unsigned int>(texts.size()) : static_cast<unsigned int>(numbers.size());
    }

    ZData::DataError::Enum Read(IDataStorage* storage, unsigned int p, unsigned int count)
    {
        text = storage->IsStringStorage();
        unsigned int read = count;
        const ZData::DataError::Enum error = text ? storage->GetDataRangeAtIndex(p, read, texts)
                                                  : storage->GetDataRangeAtIndex(p, read, numbers);
        if (error != ZData::DataError::NoError) {
            texts.clear();
            numbers.clear();
        }
        return error;
    }

    // A backup of the independent side is an extra safeguard: a computed
    // storage shorter than the dependent one simply has nothing to keep.
    void ReadIfPossible(IDataStorage* storage, unsigned int p, unsigned int count)
    {
        if (p < storage->GetDataSize())
            Read(storage, p, count);
    }

    ZData::DataError::Enum InsertInto(IDataStorage* storage, unsigned int p)
    {
        if (Count() == 0)
            return ZData::DataError::NoError;
        if (Count() == 1)
            return text ? storage->InsertDataAtIndex(p, texts.front())
                        : storage->InsertDataAtIndex(p, numbers.front());
        return text ? storage->InsertDataRangeAtIndex(p, texts) : storage->InsertDataRangeAtIndex(p, numbers);
    }

    ZData::DataError::Enum WriteInto(IDataStorage* storage, unsigned int p)
    {
        if (Count() == 0)
            return ZData::DataError::NoError;
        if (Count() == 1)
            return text ? storage->ModifyDataAtIndex(p, texts.front())
                        : storage->ModifyDataAtIndex(p, numbers.front());
        return text ? storage->ModifyDataRangeAtIndex(p, texts) : storage->ModifyDataRangeAtIndex(p, numbers);
    }
};

void Rollback(const char* what, ZData::DataError::Enum error)
{
    if (error != ZData::DataError::NoError)
        LogRollbackFailure(what, error);
}

// A run of empty values counts as empty; anything else stops the scan.
bool IsEmptyKind(const ZDataValue& value)
{
    return value.GetKind() == ZDataValue::EmptyKind;
}
bool IsEmptyKind(const ZStringValue& value)
{
    return (value.GetFlags() & ZDataValue::KindMask) == ZDataValue::EmptyKind;
}

template<typename Value> bool AllEmpty(const QVector<Value>& values)
{
    return std::all_of(values.cbegin(), values.cend(), [](const Value& v) { return IsEmptyKind(v); });
}

} // namespace ZDataSegmentNs

ZDataSegment::ZDataSegment(IDataStorage* dependent, IDataStorage* independent, ZDataSegmentOwner* owner)
    : mDependentStorage(dependent)
    , mIndependentStorage(independent != dependent ? independent : nullptr)
    , mShared(dependent != nullptr && independent == dependent)
    , mOwner(owner)
{ }

ZDataSegment::~ZDataSegment()
{
    // Dependent side first.
    mDependentStorage.reset();
    mIndependentStorage.reset();
}

// ---------------------------------------------------------------------------
// Placement and ownership

ZData::ZDataIndex ZDataSegment::GetEndIndex() const
{
    if (!mDependentStorage.get()) {
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZDataSegment::GetEndIndex: No Dependent Cache Found");
        return NoIndex;
    }
    const unsigned int size = mDependentStorage->GetDataSize();
    if (mStartIndex == NoIndex || size == 0)
        return NoIndex;
    // A segment never reaches past the last index a data set can have.
    const quint64 end = quint64(mStartIndex) + size - 1;
    return end >= NoIndex ? NoIndex - 1 : static_cast<ZData::ZDataIndex>(end);
}

void ZDataSegment::ReplaceDependentStorage(IDataStorage* storage)
{
    if (storage == mDependentStorage.get())
        return;
    if (mShared) {
        // The independent side keeps the old storage.
        mShared = false;
        mIndependentStorage = std::move(mDependentStorage);
    } else if (storage != nullptr && storage == mIndependentStorage.get()) {
        mShared = true;
        mDependentStorage = std::move(mIndependentStorage);
        return;
    }
    mDependentStorage.reset(storage);
}

void ZDataSegment::ReplaceIndependentStorage(IDataStorage* storage)
{
    if (mShared) {
        // The dependent side keeps the old storage.
        if (storage == mDependentStorage.get())
            return;
        mShared = false;
        mIndependentStorage.reset(storage);
        return;
    }
    if (storage == mIndependentStorage.get())
        return;
    if (storage != nullptr && storage == mDependentStorage.get()) {
        mIndependentStorage.reset();
        mShared = true;
        return;
    }
    mIndependentStorage.reset(storage);
}

IDataStorage* ZDataSegment::GetIndependentStorage()
{
    if (mShared && !SeparateStorages())
        return nullptr;
    return mIndependentStorage.get();
}

bool ZDataSegment::SeparateStorages()
{
    if (!mShared)
        return true;
    std::unique_ptr<IDataStorage> copy(mDependentStorage->Clone());
    if (!copy) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("ZDataSegment: the independent values could not get a storage of their own");
        return false;
    }
    // A copy starts with a fresh storage's settings: it takes the shared
    // storage's, as a storage made for that side would have had them.
    copy->SetEpsilon(mDependentStorage->GetEpsilon());
    auto* from = dynamic_cast<ZStorageCacheBase*>(mDependentStorage.get());
    auto* to = dynamic_cast<ZStorageCacheBase*>(copy.get());
    if (from && to)
        to->SetDeleteFileOnDelete(from->GetDeleteFileOnDelete());
    mIndependentStorage = std::move(copy);
    mShared = false;
    return true;
}

ZData::DataError::Enum ZDataSegment::SeparateForEdit()
{
    return SeparateStorages() ? ZData::DataError::NoError : ZData::DataError::FileSystemError;
}

bool ZDataSegment::SameValues(const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    if (independents.size() != dependents.size())
        return false;
    if (independents.constData() == dependents.constData())
        return true;
    static_assert(std::is_trivially_copyable<ZDataValue>::value, "values compare as bytes");
    return std::memcmp(static_cast<const void*>(independents.constData()),
               static_cast<const void*>(dependents.constData()),
               static_cast<std::size_t>(independents.size()) * sizeof(ZDataValue))
        == 0;
}

void ZDataSegment::ClearAllData()
{
    if (mDependentStorage.get())
        mDependentStorage->ClearCache();
    if (mIndependentStorage.get())
        mIndependentStorage->ClearCache();
}

bool ZDataSegment::IsIndexInSegment(ZData::ZDataIndex index, bool checkEnd) const
{
    if (mStartIndex == NoIndex || index == NoIndex || index < mStartIndex || !HasBothStorages())
        return false;
    if (!checkEnd)
        return true;
    const ZData::ZDataIndex end = GetEndIndex();
    return end != NoIndex && index <= end;
}

void ZDataSegment::ResynchroniseIndependentSize()
{
    if (!mShared && HasBothStorages())
        mIndependentStorage->SetDataSize(mDependentStorage->GetDataSize());
}

// ---------------------------------------------------------------------------
// Reads

ZData::DataError::Enum ZDataSegment::GetDataAtIndex(ZData::ZDataIndex index, ZDataValue& value)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return mDependentStorage->GetDataAtIndex(index - mStartIndex, value);
}

ZData::DataError::Enum ZDataSegment::GetDataAtIndex(ZData::ZDataIndex index, ZStringValue& value)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return mDependentStorage->GetDataAtIndex(index - mStartIndex, value);
}

ZData::DataError::Enum ZDataSegment::GetDataRangeAtIndex(
    ZData::ZDataIndex index, unsigned int& count, QVector<ZDataValue>& values)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return mDependentStorage->GetDataRangeAtIndex(index - mStartIndex, count, values);
}

ZData::DataError::Enum ZDataSegment::GetPlainDataRangeAtIndex(
    ZData::ZDataIndex index, unsigned int& count, double* numbers, bool& plain)
{
    plain = false;
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return mDependentStorage->GetPlainDataRangeAtIndex(index - mStartIndex, count, numbers, plain);
}

ZData::DataError::Enum ZDataSegment::GetDataRangeAtIndex(
    ZData::ZDataIndex index, unsigned int& count, QVector<ZStringValue>& values)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return mDependentStorage->GetDataRangeAtIndex(index - mStartIndex, count, values);
}

ZData::DataError::Enum ZDataSegment::GetIndependentVarAtIndex(ZData::ZDataIndex index, ZDataValue& value)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return GetIndependentStorageForReading()->GetDataAtIndex(index - mStartIndex, value);
}

ZData::DataError::Enum ZDataSegment::GetIndependentDataRangeAtIndex(
    ZData::ZDataIndex index, unsigned int& count, QVector<ZDataValue>& values)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    return GetIndependentStorageForReading()->GetDataRangeAtIndex(index - mStartIndex, count, values);
}

bool ZDataSegment::GetComputedIndependentRange(
    ZData::ZDataIndex index, unsigned int count, double& start, double& interval) const
{
    if (!IsIndexInSegment(index, true))
        return false;
    return GetIndependentStorageForReading()->GetComputedRange(index - mStartIndex, count, start, interval);
}

ZData::DataError::Enum ZDataSegment::GetDataRangeEmptyAtIndex(
    ZData::ZDataIndex index, unsigned int& count, bool& empty)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    const unsigned int p = index - mStartIndex;
    ZData::DataError::Enum error;
    bool allEmpty;
    if (mDependentStorage->IsStringStorage()) {
        QVector<ZStringValue> texts;
        error = mDependentStorage->GetDataRangeAtIndex(p, count, texts);
        allEmpty = ZDataSegmentNs::AllEmpty(texts);
    } else {
        QVector<ZDataValue> numbers;
        error = mDependentStorage->GetDataRangeAtIndex(p, count, numbers);
        allEmpty = ZDataSegmentNs::AllEmpty(numbers);
    }
    if (error == ZData::DataError::NoError)
        empty = allEmpty;
    return error;
}

// ---------------------------------------------------------------------------
// Appends: dependent first, then independent; a failure on either side puts
// both back to their old lengths.

template<typename DependentValue>
ZData::DataError::Enum ZDataSegment::AppendPair(
    const ZDataValue& independent, const DependentValue& dependent)
{
    if (!HasBothStorages())
        return ZData::DataError::UnitializedStorage;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error = mDependentStorage->AddData(dependent);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
        return error;
    }
    error = mIndependentStorage->AddData(independent);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return AppendPair(independent, dependent);
}

ZData::DataError::Enum ZDataSegment::AppendDataValue(
    const ZDataValue& independent, const ZStringValue& dependent)
{
    return AppendPair(independent, dependent);
}

template<typename DependentValue>
ZData::DataError::Enum ZDataSegment::AppendRanges(
    QVector<ZDataValue>& independents, QVector<DependentValue>& dependents)
{
    if (!HasBothStorages())
        return ZData::DataError::UnitializedStorage;
    if (independents.size() != dependents.size())
        return ZData::DataError::InvalidOperation;
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    if (mShared && SameValues(independents, dependents)) {
        const unsigned int size = mDependentStorage->GetDataSize();
        const ZData::DataError::Enum error = mDependentStorage->AddDataRange(dependents);
        if (error != ZData::DataError::NoError)
            ZDataSegmentNs::RestoreSize(mDependentStorage.get(), size);
        return error;
    }
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error = mDependentStorage->AddDataRange(dependents);
    if (error == ZData::DataError::NoError)
        error = mIndependentStorage->AddDataRange(independents);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::AppendDataRange(
    QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents)
{
    return AppendRanges(independents, dependents);
}

ZData::DataError::Enum ZDataSegment::AppendDataRange(int indexBase, QVector<ZStringValue>& texts)
{
    QVector<ZDataValue> independents;
    independents.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        independents.append(ZDataValue(double(indexBase) + i));
    return AppendRanges(independents, texts);
}

ZData::DataError::Enum ZDataSegment::AppendRawDataRange(
    double* first, double* end, int count, int step, unsigned int attributes)
{
    if (!HasBothStorages())
        return ZData::DataError::UnitializedStorage;
    if (!first || !end || end <= first)
        return ZData::DataError::NoError;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error
        = mDependentStorage->AddRawDataRange(first + 1, end, count, step, attributes);
    if (error == ZData::DataError::NoError)
        error = mIndependentStorage->AddRawDataRange(first, end, count, step, attributes);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::SetIntervalEndValue(const ZDataValue& end, bool preview)
{
    if (!HasBothStorages())
        return ZData::DataError::UnitializedStorage;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error = mDependentStorage->SetIntervalEndValue(end, preview);
    if (error == ZData::DataError::NoError)
        error = mIndependentStorage->SetIntervalEndValue(end, preview);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
    }
    return error;
}

// ---------------------------------------------------------------------------
// Inserts

template<typename DependentValue>
ZData::DataError::Enum ZDataSegment::InsertPair(
    ZData::ZDataIndex index, const ZDataValue& independent, const DependentValue& dependent)
{
    if (!IsIndexInSegment(index, false))
        return ZData::DataError::InvalidIndex;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int p = index - mStartIndex;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error = mDependentStorage->InsertDataAtIndex(p, dependent);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::UndoInsert(mDependentStorage.get(), p, dependentSize);
        return error;
    }
    error = mIndependentStorage->InsertDataAtIndex(p, independent);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::UndoInsert(mIndependentStorage.get(), p, independentSize);
        ZDataSegmentNs::UndoInsert(mDependentStorage.get(), p, dependentSize);
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::InsertDataAtIndex(
    ZData::ZDataIndex index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return InsertPair(index, independent, dependent);
}

ZData::DataError::Enum ZDataSegment::InsertDataAtIndex(
    ZData::ZDataIndex index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return InsertPair(index, independent, dependent);
}

ZData::DataError::Enum ZDataSegment::InsertDataRangeAtIndex(
    ZData::ZDataIndex index, QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents)
{
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    if (!IsIndexInSegment(index, false))
        return ZData::DataError::InvalidIndex;
    if (independents.size() != dependents.size())
        return ZData::DataError::InvalidOperation;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int p = index - mStartIndex;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();
    ZData::DataError::Enum error = mDependentStorage->InsertDataRangeAtIndex(p, dependents);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::UndoInsert(mDependentStorage.get(), p, dependentSize);
        return error;
    }
    error = mIndependentStorage->InsertDataRangeAtIndex(p, independents);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::UndoInsert(mIndependentStorage.get(), p, independentSize);
        ZDataSegmentNs::UndoInsert(mDependentStorage.get(), p, dependentSize);
    }
    return error;
}

// ---------------------------------------------------------------------------
// Modifies: the old dependent values are kept so that a failed independent
// write can put them back.

template<typename DependentValue>
ZData::DataError::Enum ZDataSegment::ModifyPair(
    ZData::ZDataIndex index, const ZDataValue& independent, const DependentValue& dependent)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int p = index - mStartIndex;
    ZDataSegmentNs::ValueBackup backup;
    ZDataSegmentNs::ValueBackup independentBackup;
    ZData::DataError::Enum error = backup.Read(mDependentStorage.get(), p, 1);
    independentBackup.ReadIfPossible(mIndependentStorage.get(), p, 1);
    if (error == ZData::DataError::NoError) {
        error = mDependentStorage->ModifyDataAtIndex(p, dependent);
        if (error == ZData::DataError::NoError) {
            error = mIndependentStorage->ModifyDataAtIndex(p, independent);
            if (error != ZData::DataError::NoError) {
                ZDataSegmentNs::Rollback(
                    "restore a modified value", independentBackup.WriteInto(mIndependentStorage.get(), p));
                ZDataSegmentNs::Rollback(
                    "restore a modified value", backup.WriteInto(mDependentStorage.get(), p));
            }
        }
    }
    ResynchroniseIndependentSize();
    return error;
}

ZData::DataError::Enum ZDataSegment::ModifyDataAtIndex(
    ZData::ZDataIndex index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return ModifyPair(index, independent, dependent);
}

ZData::DataError::Enum ZDataSegment::ModifyDataAtIndex(
    ZData::ZDataIndex index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return ModifyPair(index, independent, dependent);
}

template<typename DependentValue>
ZData::DataError::Enum ZDataSegment::ModifyRanges(ZData::ZDataIndex index, QVector<ZDataValue>& independents,
    QVector<DependentValue>& dependents, bool allowIndependentFirst, unsigned int previewCount)
{
    if (dependents.isEmpty()) {
        ResynchroniseIndependentSize();
        return ZData::DataError::NoError;
    }
    if (!IsIndexInSegment(index, false))
        return ZData::DataError::InvalidIndex;
    if (independents.size() != dependents.size()) {
        ResynchroniseIndependentSize();
        return ZData::DataError::InvalidOperation;
    }
    const unsigned int p = index - mStartIndex;
    const unsigned int count = static_cast<unsigned int>(dependents.size());
    if (mShared && SameValues(independents, dependents))
        return ModifySharedRange(p, dependents, previewCount);
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const unsigned int independentSize = mIndependentStorage->GetDataSize();

    ZData::DataError::Enum error = ZData::DataError::NoError;
    if (p < dependentSize) {
        QVector<DependentValue> dependentBackup;
        unsigned int backedUp = count;
        error = mDependentStorage->GetDataRangeAtIndex(p, backedUp, dependentBackup);
        if (error != ZData::DataError::NoError && allowIndependentFirst) {
            // The dependent values cannot be read as numbers: keep the
            // independent ones instead and write that side first.
            ZDataSegmentNs::ValueBackup independentBackup;
            error = independentBackup.Read(mIndependentStorage.get(), p, count);
            if (error == ZData::DataError::NoError) {
                error = mIndependentStorage->ModifyDataRangeAtIndex(p, independents);
                if (error != ZData::DataError::NoError) {
                    ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
                    ZDataSegmentNs::Rollback("restore independent values",
                        independentBackup.WriteInto(mIndependentStorage.get(), p));
                } else {
                    error = mDependentStorage->ModifyDataRangeAtIndex(p, dependents);
                    if (error != ZData::DataError::NoError) {
                        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
                        ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
                        ZDataSegmentNs::Rollback("restore independent values",
                            independentBackup.WriteInto(mIndependentStorage.get(), p));
                    }
                }
            }
            ResynchroniseIndependentSize();
            return error;
        }
        // The independent values are kept as well, for a storage that fails
        // after writing part of the range.
        ZDataSegmentNs::ValueBackup independentBackup;
        independentBackup.ReadIfPossible(mIndependentStorage.get(), p, count);
        const auto restoreDependent = [&] {
            ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
            ZData::DataError::Enum restored = ZData::DataError::NoError;
            if (dependentBackup.size() == 1)
                restored = mDependentStorage->ModifyDataAtIndex(p, dependentBackup.front());
            else if (!dependentBackup.isEmpty())
                restored = mDependentStorage->ModifyDataRangeAtIndex(p, dependentBackup);
            ZDataSegmentNs::Rollback("restore modified values", restored);
        };
        if (error == ZData::DataError::NoError) {
            error = mDependentStorage->ModifyDataRangeAtIndex(p, dependents);
            if (error != ZData::DataError::NoError) {
                restoreDependent();
            } else {
                error = mIndependentStorage->ModifyDataRangeAtIndex(p, independents);
                if (error != ZData::DataError::NoError) {
                    ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
                    ZDataSegmentNs::Rollback(
                        "restore modified values", independentBackup.WriteInto(mIndependentStorage.get(), p));
                    restoreDependent();
                }
            }
        }
    } else {
        error = mDependentStorage->ModifyDataRangeAtIndex(p, dependents);
        if (error == ZData::DataError::NoError)
            error = mIndependentStorage->ModifyDataRangeAtIndex(p, independents);
        if (error != ZData::DataError::NoError) {
            ZDataSegmentNs::RestoreSize(mIndependentStorage.get(), independentSize);
            ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
        }
    }
    ResynchroniseIndependentSize();
    return error;
}

ZData::DataError::Enum ZDataSegment::ModifySharedRange(
    unsigned int p, QVector<ZDataValue>& values, unsigned int previewCount)
{
    const unsigned int size = mDependentStorage->GetDataSize();
    ZDataSegmentNs::ValueBackup backup;
    if (p < size) {
        const unsigned int count = static_cast<unsigned int>(values.size());
        const ZData::DataError::Enum error = backup.Read(mDependentStorage.get(), p, count);
        if (error != ZData::DataError::NoError)
            return error;
    }
    const ZData::DataError::Enum error = previewCount == NoIndex
        ? mDependentStorage->ModifyDataRangeAtIndex(p, values)
        : mDependentStorage->ModifyCountedDataRangeAtIndex(p, values, previewCount);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), size);
        ZDataSegmentNs::Rollback("restore modified values", backup.WriteInto(mDependentStorage.get(), p));
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::ModifyDataRangeAtIndex(ZData::ZDataIndex index,
    QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents, unsigned int previewCount)
{
    return ModifyRanges(index, independents, dependents, true, previewCount);
}

ZData::DataError::Enum ZDataSegment::ModifyDataRangeAtIndex(
    ZData::ZDataIndex index, QVector<ZDataValue>& independents, QVector<ZStringValue>& dependents)
{
    return ModifyRanges(index, independents, dependents, false, NoIndex);
}

ZData::DataError::Enum ZDataSegment::ModifyDependentDataRangeAtIndex(
    ZData::ZDataIndex index, QVector<ZDataValue>& dependents)
{
    if (!IsIndexInSegment(index, false))
        return ZData::DataError::InvalidIndex;
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int p = index - mStartIndex;
    const unsigned int count = static_cast<unsigned int>(dependents.size());
    const unsigned int dependentSize = mDependentStorage->GetDataSize();
    const bool grows = quint64(p) + count > dependentSize;

    // Only a write that runs past the end can change the length; keep what
    // it overwrites so that it can be taken back.
    ZDataSegmentNs::ValueBackup backup;
    if (grows && p < dependentSize) {
        const ZData::DataError::Enum error = backup.Read(mDependentStorage.get(), p, dependentSize - p);
        if (error != ZData::DataError::NoError)
            return error;
    }
    ZData::DataError::Enum error = mDependentStorage->ModifyDataRangeAtIndex(p, dependents);
    if (error != ZData::DataError::NoError) {
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
        return error;
    }
    if (mDependentStorage->GetDataSize() != dependentSize
        && mDependentStorage->GetDataSize() != mIndependentStorage->GetDataSize()) {
        ZDataSegmentNs::RestoreSize(mDependentStorage.get(), dependentSize);
        ZDataSegmentNs::Rollback("restore modified values", backup.WriteInto(mDependentStorage.get(), p));
        return ZData::DataError::InvalidOperation;
    }
    return ZData::DataError::NoError;
}

// ---------------------------------------------------------------------------
// Deletes: the dependent values are kept to re-insert them when the
// independent deletion fails. When a text storage's values cannot be read,
// the independent values are kept instead and that side goes first.

ZData::DataError::Enum ZDataSegment::DeleteDataAtIndex(ZData::ZDataIndex index)
{
    if (!IsIndexInSegment(index, true))
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum error = DeleteDataRange(index, index);
    ResynchroniseIndependentSize();
    return error;
}

ZData::DataError::Enum ZDataSegment::DeleteDataRange(ZData::ZDataIndex first, ZData::ZDataIndex last)
{
    if (last < first || !IsIndexInSegment(first, true) || !IsIndexInSegment(last, true))
        return ZData::DataError::InvalidIndex;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const unsigned int p = first - mStartIndex;
    const unsigned int q = last - mStartIndex;
    const unsigned int count = q - p + 1;
    const auto deleteFrom = [p, q](IDataStorage* storage) {
        return p == q ? storage->DeleteDataAtIndex(p) : storage->DeleteDataRange(p, q);
    };

    ZDataSegmentNs::ValueBackup backup;
    ZData::DataError::Enum error = backup.Read(mDependentStorage.get(), p, count);
    if (error == ZData::DataError::NoError && backup.Count() == count) {
        // The independent values are kept as well, for a storage that fails
        // after deleting them.
        const unsigned int independentSize = mIndependentStorage->GetDataSize();
        ZDataSegmentNs::ValueBackup independentBackup;
        independentBackup.ReadIfPossible(mIndependentStorage.get(), p, count);
        error = deleteFrom(mDependentStorage.get());
        if (error != ZData::DataError::NoError)
            return error;
        error = deleteFrom(mIndependentStorage.get());
        if (error != ZData::DataError::NoError) {
            if (independentBackup.Count() > 0
                && mIndependentStorage->GetDataSize() + independentBackup.Count() == independentSize)
                ZDataSegmentNs::Rollback(
                    "re-insert deleted values", independentBackup.InsertInto(mIndependentStorage.get(), p));
            ZDataSegmentNs::Rollback(
                "re-insert deleted values", backup.InsertInto(mDependentStorage.get(), p));
        }
        return error;
    }
    if (!mDependentStorage->IsStringStorage())
        return error != ZData::DataError::NoError ? error : ZData::DataError::InvalidIndex;

    ZDataSegmentNs::ValueBackup independentBackup;
    error = independentBackup.Read(mIndependentStorage.get(), p, count);
    if (error != ZData::DataError::NoError)
        return error;
    error = deleteFrom(mIndependentStorage.get());
    if (error != ZData::DataError::NoError)
        return error;
    error = deleteFrom(mDependentStorage.get());
    if (error != ZData::DataError::NoError)
        ZDataSegmentNs::Rollback(
            "re-insert deleted values", independentBackup.InsertInto(mIndependentStorage.get(), p));
    return error;
}

// ---------------------------------------------------------------------------
// Offsets, exclusion, preview values

ZData::DataError::Enum ZDataSegment::OffsetIndependentValues(double offset)
{
    if (!mShared && !mIndependentStorage.get())
        return ZData::DataError::UnitializedStorage;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    mIndependentStorage->OffsetValues(offset);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSegment::OffsetDependentValues(double offset)
{
    if (!mDependentStorage.get())
        return ZData::DataError::UnitializedStorage;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    mDependentStorage->OffsetValues(offset);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSegment::ExcludeOrInclude(
    bool exclude, ZData::ZDataIndex first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (!IsIndexInSegment(first, true))
        return ZData::DataError::InvalidIndex;
    if (const ZData::DataError::Enum separated = SeparateForEdit(); separated != ZData::DataError::NoError)
        return separated;
    const int before = records.size();
    const unsigned int p = first - mStartIndex;
    const ZData::DataError::Enum error = exclude ? mDependentStorage->ExcludeDataRange(p, count, records)
                                                 : mDependentStorage->IncludeDataRange(p, count, records);
    // The storage records positions; the data set replays them by set index.
    for (int i = before; i < records.size(); ++i) {
        records[i].first += mStartIndex;
        records[i].last += mStartIndex;
    }
    return error;
}

ZData::DataError::Enum ZDataSegment::ExcludeDataRange(
    ZData::ZDataIndex first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return ExcludeOrInclude(true, first, count, records);
}

ZData::DataError::Enum ZDataSegment::IncludeDataRange(
    ZData::ZDataIndex first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return ExcludeOrInclude(false, first, count, records);
}

bool ZDataSegment::HasExcludedData()
{
    return mDependentStorage.get() && mDependentStorage->HasExcludedData();
}

bool ZDataSegment::HasExcludedDataInRange(ZData::ZDataIndex first, ZData::ZDataIndex last)
{
    const ZData::ZDataIndex end = GetEndIndex();
    if (end == NoIndex || !HasBothStorages() || last < first || last < mStartIndex || first > end)
        return false;
    return mDependentStorage->HasExcludedDataInRange(
        std::max(first, mStartIndex) - mStartIndex, std::min(last, end) - mStartIndex);
}

bool ZDataSegment::HasNonExcludedDataInRange(ZData::ZDataIndex first, ZData::ZDataIndex last)
{
    const ZData::ZDataIndex end = GetEndIndex();
    if (end == NoIndex || !HasBothStorages() || last < first || last < mStartIndex || first > end)
        return false;
    return mDependentStorage->HasNonExcludedDataInRange(
        std::max(first, mStartIndex) - mStartIndex, std::min(last, end) - mStartIndex);
}

void ZDataSegment::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    if (!HasBothStorages() || !SeparateStorages())
        return;
    unsigned int independentFirst = NoIndex;
    unsigned int independentLast = NoIndex;
    mIndependentStorage->ConvertAllPreviewDataToKeptData(independentFirst, independentLast);
    mDependentStorage->ConvertAllPreviewDataToKeptData(first, last);
}

void ZDataSegment::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    if (!HasBothStorages() || !SeparateStorages())
        return;
    unsigned int independentFirst = NoIndex;
    unsigned int independentLast = NoIndex;
    mIndependentStorage->DeleteAllPreviewData(independentFirst, independentLast);
    mDependentStorage->DeleteAllPreviewData(first, last);
    // A computed independent storage keeps no preview run of its own.
    ResynchroniseIndependentSize();
}

// ---------------------------------------------------------------------------
// Saved form

void ZDataSegment::Save(QDomElement& element)
{
    // Each side is saved with a file of its own.
    SeparateStorages();
    QDomDocument document = element.ownerDocument();
    const auto saveSide = [&](IDataStorage* storage, const QString& name) {
        if (!storage)
            return;
        QDomElement child = document.createElement(name);
        child.setAttribute(
            ZDataSegmentNs::kStorageTypeAttribute, static_cast<int>(storage->GetStorageType()));
        storage->Save(child);
        element.appendChild(child);
    };
    saveSide(mDependentStorage.get(), ZDataSegmentNs::kDependentElement);
    saveSide(mIndependentStorage.get(), ZDataSegmentNs::kIndependentElement);
}

void ZDataSegment::Open(QDomElement& element)
{
    mOpenResult = ZData::DataError::NoError;
    // A side that cannot be opened keeps its old storage, which must then
    // be its own.
    SeparateStorages();
    const ZData::DataError::Enum dependentResult = OpenSide(element, ZDataSegmentNs::kDependentElement, true);
    const ZData::DataError::Enum independentResult
        = OpenSide(element, ZDataSegmentNs::kIndependentElement, false);
    if (dependentResult != ZData::DataError::NoError)
        mOpenResult = dependentResult;
    else if (independentResult != ZData::DataError::NoError)
        mOpenResult = independentResult;
    else if (!HasBothStorages()) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("ZDataSegment::Open: the segment element lacks the %1 storage")
                   .arg(mDependentStorage.get() ? ZDataSegmentNs::kIndependentElement
                                                : ZDataSegmentNs::kDependentElement);
        mOpenResult = ZData::DataError::UnitializedStorage;
    }
}

ZData::DataError::Enum ZDataSegment::OpenSide(
    QDomElement& element, const QString& childName, bool dependentSide)
{
    QDomElement child = element.firstChildElement(childName);
    if (child.isNull())
        return ZData::DataError::NoError;
    bool ok = false;
    int storageType = child.attribute(ZDataSegmentNs::kStorageTypeAttribute).toInt(&ok);
    if (!ok)
        storageType = 0;
    IDataStorage* storage = CreateStorageForType(storageType, dependentSide, child);
    if (!storage) {
        // The old storage of that side stays; the data set sees the result
        // and does not take a segment it cannot use.
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("ZDataSegment::Open: storage type %1 cannot be opened as the %2 storage")
                   .arg(storageType)
                   .arg(dependentSide ? QStringLiteral("dependent") : QStringLiteral("independent"));
        return ZData::DataError::InvalidOperation;
    }
    storage->Open(child);
    if (dependentSide)
        ReplaceDependentStorage(storage);
    else
        ReplaceIndependentStorage(storage);
    return ZData::DataError::NoError;
}

IDataStorage* ZDataSegment::CreateStorageForType(
    int storageType, bool dependentSide, const QDomElement& element)
{
    Q_UNUSED(dependentSide)
    switch (storageType) {
    case ZData::DataStorageType::DataCache:
        // Older files marked text storages with "DataCacheStorageType" -1.
        if (element.attribute(ZDataSegmentNs::kOldStorageTypeAttribute).trimmed() == QLatin1String("-1"))
            return new ZStringCache();
        return new ZDataCache();
    case ZData::DataStorageType::IntervalCache:
        return new ZIntervalCache();
    case ZData::DataStorageType::ModelRangeCache:
        return new ZModelRangeCache();
    case ZData::DataStorageType::IndexCache:
        return new ZIndexCache();
    case ZData::DataStorageType::StringCache:
        return new ZStringCache();
    case ZData::DataStorageType::ParameterReferenceCache:
        // Both reference kinds report this type; the saved ones are
        // parameter caches, which Open fills.
        return new ZParameterReferenceCache();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Dropping empty segments

int ZDataSegment::DeleteEmptySegments(QList<ZDataSegment*>& segments)
{
    int removed = 0;
    for (int i = 0; i < segments.size() && segments.size() > 1;) {
        ZDataSegment* segment = segments.at(i);
        const bool empty
            = !segment->mDependentStorage.get() || segment->mDependentStorage->GetDataSize() == 0;
        if (empty) {
            segments.removeAt(i);
            DeleteWithStorageFiles(segment);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

void ZDataSegment::DeleteWithStorageFiles(ZDataSegment* segment)
{
    if (!segment)
        return;
    // Buffered storages keep their files past their own deletion by default;
    // nothing names a dropped segment's files any more, so they go with it.
    for (IDataStorage* storage : { segment->mDependentStorage.get(), segment->mIndependentStorage.get() }) {
        if (auto* buffered = dynamic_cast<ZStorageCacheBase*>(storage))
            buffered->SetDeleteFileOnDelete(true);
    }
    delete segment;
}
