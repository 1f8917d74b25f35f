// The XML form of a data set: its attributes, symbol, segments and, for the
// calculated measurements, its undo records.
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZStringCache.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QUuid>
#include <QWriteLocker>

#include <QtDebug>
#include <algorithm>

namespace ZDataSetXmlNs {

const QString kName = QStringLiteral("Name");
const QString kIndVarType = QStringLiteral("DataSetIndVarType");
const QString kDataSetID = QStringLiteral("DataSetID");
const QString kGroupNumber = QStringLiteral("DataGroupNumber");
const QString kGroup = QStringLiteral("DataGroup");
const QString kReadOnly = QStringLiteral("DataSetReadOnly");
const QString kZeroOffset = QStringLiteral("ZeroOffsetValue");
const QString kHasBeenDeleted = QStringLiteral("DataHasBeenDeleted");
const QString kSymbol = QStringLiteral("DataSymbol");
const QString kSymbolColorElement = QStringLiteral("Color");
const QString kSymbolColorAttribute = QStringLiteral("RGBColor");
const QString kSegment = QStringLiteral("DataSegmentElement");

const QString kRecord = QStringLiteral("TransactionRecord");
const QString kRecordType = QStringLiteral("TransactionRecordType");
const QString kRecordID = QStringLiteral("TransactionRecordID");
const QString kOffset = QStringLiteral("OffsetTransaction");
const QString kDependentOffset = QStringLiteral("CurrentDependentDataOffset");
const QString kIndependentOffset = QStringLiteral("CurrentIndependentDataOffset");
const QString kExclusion = QStringLiteral("ExclusionTransaction");
const QString kRecovery = QStringLiteral("ExclusionRecoveryRecord");
const QString kRecoveryAction = QStringLiteral("RecoveryAction");
const QString kRecoveryBegin = QStringLiteral("RecoveryBeginIndex");
const QString kRecoveryEnd = QStringLiteral("RecoveryEndIndex");
const QString kDeletion = QStringLiteral("DeletionTransaction");
const QString kRestoreIndex = QStringLiteral("RestoreIndex");
const QString kRestoreCount = QStringLiteral("RestoreCount");
const QString kIndependentPart = QStringLiteral("IndependentStorageElement");
const QString kDependentPart = QStringLiteral("DependentStorageElement");
const QString kStorageType = QStringLiteral("StorageType");
const QString kCacheDataCount = QStringLiteral("CacheDataCount");

// Missing or unreadable numbers read as 0 unless a default is given.
unsigned int ReadUnsigned(
    const QDomElement& element, const QString& name, const QString& fallback = QString())
{
    return element.attribute(name, fallback).trimmed().toUInt();
}

int ReadSigned(const QDomElement& element, const QString& name, const QString& fallback = QString())
{
    return element.attribute(name, fallback).trimmed().toInt();
}

ExperimentUID ReadID(const QDomElement& element, const QString& name)
{
    return ExperimentUID(QUuid(element.attribute(name)));
}

QDomElement AppendChild(QDomElement& parent, const QString& name)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    parent.appendChild(child);
    return child;
}

// A kept numeric or text part whose values cannot all be read back would
// put a different number of points on its side than on the other.
bool KeptPartMatches(const ZDataSet::TransactionStorage* part, unsigned int count)
{
    if (!part)
        return false;
    if (part->mStorageType != ZData::DataStorageType::DataCache
        && part->mStorageType != ZData::DataStorageType::StringCache)
        return true;
    return part->mStorage && part->mStorage->GetDataSize() == count;
}

} // namespace ZDataSetXmlNs

// ---------------------------------------------------------------------------
// The data-set element

void ZDataSet::Save(QDomElement& element)
{
    SaveAttributes(element);
    // Each side is saved with a file of its own. A segment that keeps one
    // storage for both gives the independent side its copy here, under the
    // write lock, since readers on other threads may be looking at it.
    const bool shared = std::any_of(d->mSegments.cbegin(), d->mSegments.cend(),
        [](const ZDataSegment* segment) { return segment->SharesStorage(); });
    if (shared) {
        QWriteLocker locker(&d->mLock);
        for (ZDataSegment* segment : qAsConst(d->mSegments))
            segment->SeparateStorages();
    }
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        QDomElement child = ZDataSetXmlNs::AppendChild(element, ZDataSetXmlNs::kSegment);
        segment->Save(child);
    }
}

void ZDataSet::Open(QDomElement& element)
{
    OpenAttributes(element);

    QWriteLocker locker(&d->mLock);
    // A separate completed frame belongs to the data being replaced.
    if (d->mCompletedFrameSegment && !d->mSegments.contains(d->mCompletedFrameSegment))
        delete d->mCompletedFrameSegment;
    d->mCompletedFrameSegment = nullptr;
    d->mAppendSegment = nullptr;
    ZDataSegment* spare = d->mSegments.isEmpty() ? nullptr : d->mSegments.takeFirst();
    qDeleteAll(d->mSegments);
    d->mSegments.clear();

    for (QDomElement child = element.firstChildElement(ZDataSetXmlNs::kSegment); !child.isNull();
         child = child.nextSiblingElement(ZDataSetXmlNs::kSegment)) {
        ZDataSegment* segment = CreateSegment(nullptr, nullptr);
        segment->Open(child);
        if (segment->GetOpenResult() != ZData::DataError::NoError || !segment->GetDependentStorage()
            || !segment->GetIndependentStorage()) {
            qCWarning(lcDataRepository).noquote()
                << QStringLiteral("ZDataSet::Open: a data segment of \"%1\" could not be opened, "
                                  "error = %2; it is left out")
                       .arg(d->mName)
                       .arg(static_cast<int>(segment->GetOpenResult()));
            delete segment;
            continue;
        }
        d->mSegments.append(segment);
    }

    if (d->mSegments.isEmpty()) {
        if (spare) {
            spare->ClearAllData();
            d->mSegments.append(spare);
            spare = nullptr;
        } else {
            const double epsilon = ZData::MaxMeasurementResolution / 10.0;
            IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
                ZData::BufferStorageType::Text, 10, epsilon, false, false);
            IDataStorage* independent = ZDataStorageFactory::CreateBufferDataStorage(
                ZData::BufferStorageType::Text, 10, epsilon, false, false);
            d->mSegments.append(CreateSegment(dependent, independent));
        }
    }
    delete spare;

    d->mAppendSegment = d->mSegments.last();
    d->mCompletedFrameSegment = d->mAppendSegment;
    AdjustSegmentIndexes();
    OpenStatistics(element);
}

const ZDataStats* ZDataSet::GetOpenedStatistics() const
{
    return d->mStatistics.get();
}

void ZDataSet::OpenStatistics(QDomElement& element)
{
    // Older files carried the set's statistics; they are read, never written.
    QDomElement statistics = element.firstChildElement(QStringLiteral("Statistics"));
    if (statistics.isNull())
        return;
    d->mStatistics = std::make_unique<ZDataStats>();
    d->mStatistics->Open(statistics);
}

void ZDataSet::SaveAttributes(QDomElement& element)
{
    element.setAttribute(ZDataSetXmlNs::kName, d->mName);
    element.setAttribute(ZDataSetXmlNs::kIndVarType, static_cast<int>(d->mIndependentVariableType));
    element.setAttribute(ZDataSetXmlNs::kDataSetID, d->mID.toString());
    element.setAttribute(ZDataSetXmlNs::kGroupNumber, d->mGroupNumber);
    element.setAttribute(ZDataSetXmlNs::kGroup, static_cast<int>(d->mDataGroup));
    DomUtils::WriteBool(element, ZDataSetXmlNs::kReadOnly, d->mReadOnly);
    DomUtils::WriteDouble(element, ZDataSetXmlNs::kZeroOffset, d->mZeroOffsetValue);
    DomUtils::WriteBool(element, ZDataSetXmlNs::kHasBeenDeleted, d->mDataHasBeenDeleted);
    QDomElement symbol = ZDataSetXmlNs::AppendChild(element, ZDataSetXmlNs::kSymbol);
    if (d->mSymbol)
        d->mSymbol->Save(symbol);
}

void ZDataSet::OpenAttributes(QDomElement& element)
{
    d->mName = element.attribute(ZDataSetXmlNs::kName);
    d->mID = ZDataSetXmlNs::ReadID(element, ZDataSetXmlNs::kDataSetID);
    d->mGroupNumber = ZDataSetXmlNs::ReadUnsigned(element, ZDataSetXmlNs::kGroupNumber);
    d->mDataGroup = static_cast<ZData::DataParameter::DataGroup::Enum>(
        ZDataSetXmlNs::ReadSigned(element, ZDataSetXmlNs::kGroup));
    d->mIndependentVariableType = static_cast<ZData::IndependentVariableType::Enum>(
        ZDataSetXmlNs::ReadSigned(element, ZDataSetXmlNs::kIndVarType));
    // Missing flags keep the values the set was built with.
    DomUtils::ReadBool(element, ZDataSetXmlNs::kReadOnly, d->mReadOnly);
    if (element.hasAttribute(ZDataSetXmlNs::kZeroOffset))
        DomUtils::ReadDouble(element, ZDataSetXmlNs::kZeroOffset, d->mZeroOffsetValue);
    DomUtils::ReadBool(element, ZDataSetXmlNs::kHasBeenDeleted, d->mDataHasBeenDeleted);

    QDomElement symbolElement = element.firstChildElement(ZDataSetXmlNs::kSymbol);
    if (!symbolElement.isNull()) {
        if (!d->mSymbol)
            d->mSymbol = std::make_unique<ZDataSymbol>(ZDataSymbol::NextSymbol());
        d->mSymbol->Open(symbolElement);
        const bool savedColor = !symbolElement.firstChildElement(ZDataSetXmlNs::kSymbolColorElement).isNull()
            || symbolElement.hasAttribute(ZDataSetXmlNs::kSymbolColorAttribute);
        if (!savedColor && d->mContainer && d->mContainer->_GetUsePreferredColor())
            d->mSymbol->SetColor(d->mContainer->_GetNewDataSetColor());
    }

    if (d->mDataGroup != ZData::DataParameter::DataGroup::NoGroup)
        SubscribeToRunNameChanges();
}

void ZDataSet::SaveSymbolAttributes(QDomElement& element)
{
    element.setAttribute(ZDataSetXmlNs::kGroupNumber, d->mGroupNumber);
    QDomElement symbol = ZDataSetXmlNs::AppendChild(element, ZDataSetXmlNs::kSymbol);
    if (d->mSymbol)
        d->mSymbol->Save(symbol);
}

void ZDataSet::OpenSymbolAttributes(QDomElement& element)
{
    d->mGroupNumber = ZDataSetXmlNs::ReadUnsigned(element, ZDataSetXmlNs::kGroupNumber);
    QDomElement symbolElement = element.firstChildElement(ZDataSetXmlNs::kSymbol);
    if (symbolElement.isNull())
        return;
    if (!d->mSymbol)
        d->mSymbol = std::make_unique<ZDataSymbol>();
    *d->mSymbol = ZDataSymbol::NextSymbol();
    d->mSymbol->Open(symbolElement);
}

// ---------------------------------------------------------------------------
// Undo records

void ZDataSet::SaveTransactions(QDomElement& element)
{
    SaveTransactionRecords(element, d->mTransactionRecords);
}

void ZDataSet::SaveTransactions(QDomElement& element, const ZDataSetTransactionRecord& held)
{
    SaveTransactionRecords(element, held.GetTransactionRecord());
    SaveTransactionRecords(element, d->mTransactionRecords);
}

void ZDataSet::SaveTransactionRecords(QDomElement& element, const TransactionStack& records)
{
    // The bottom of the stack is at index 0: records are written oldest first.
    for (const auto& record : records) {
        if (!record)
            continue;
        QDomElement recordElement = ZDataSetXmlNs::AppendChild(element, ZDataSetXmlNs::kRecord);
        recordElement.setAttribute(ZDataSetXmlNs::kRecordType, record->mKind);
        recordElement.setAttribute(ZDataSetXmlNs::kRecordID, record->mID.toString());
        switch (record->mKind) {
        case ModifiedDataTransactionRecord::Offset:
            if (record->mOffset) {
                QDomElement offset = ZDataSetXmlNs::AppendChild(recordElement, ZDataSetXmlNs::kOffset);
                DomUtils::WriteDouble(offset,
                    record->mOffset->mDependent ? ZDataSetXmlNs::kDependentOffset
                                                : ZDataSetXmlNs::kIndependentOffset,
                    record->mOffset->mOffset);
            }
            break;
        case ModifiedDataTransactionRecord::IncludeExclude:
            if (record->mIncludeExclude) {
                QDomElement exclusion = ZDataSetXmlNs::AppendChild(recordElement, ZDataSetXmlNs::kExclusion);
                for (const IncludeExcludeRecoveryRec& recovery :
                    qAsConst(record->mIncludeExclude->mRecords)) {
                    QDomElement child = ZDataSetXmlNs::AppendChild(exclusion, ZDataSetXmlNs::kRecovery);
                    child.setAttribute(ZDataSetXmlNs::kRecoveryAction, recovery.action);
                    child.setAttribute(ZDataSetXmlNs::kRecoveryBegin, recovery.first);
                    child.setAttribute(ZDataSetXmlNs::kRecoveryEnd, recovery.last);
                }
            }
            break;
        case ModifiedDataTransactionRecord::Deletion:
            if (record->mDeletion) {
                QDomElement deletion = ZDataSetXmlNs::AppendChild(recordElement, ZDataSetXmlNs::kDeletion);
                deletion.setAttribute(ZDataSetXmlNs::kRestoreIndex, record->mDeletion->mFirstIndex);
                deletion.setAttribute(ZDataSetXmlNs::kRestoreCount, record->mDeletion->mCount);
                QDomElement independent
                    = ZDataSetXmlNs::AppendChild(deletion, ZDataSetXmlNs::kIndependentPart);
                SaveTransactionStorage(independent, record->mDeletion->mIndependent.get());
                QDomElement dependent = ZDataSetXmlNs::AppendChild(deletion, ZDataSetXmlNs::kDependentPart);
                SaveTransactionStorage(dependent, record->mDeletion->mDependent.get());
            }
            break;
        default:
            break;
        }
    }
}

void ZDataSet::OpenTransactions(QDomElement& element)
{
    for (QDomElement recordElement = element.firstChildElement(ZDataSetXmlNs::kRecord);
         !recordElement.isNull(); recordElement = recordElement.nextSiblingElement(ZDataSetXmlNs::kRecord)) {
        const int kind
            = ZDataSetXmlNs::ReadSigned(recordElement, ZDataSetXmlNs::kRecordType, QStringLiteral("0"));
        auto record = std::make_unique<ModifiedDataTransactionRecord>();
        record->mKind = kind;
        record->mID = ZDataSetXmlNs::ReadID(recordElement, ZDataSetXmlNs::kRecordID);
        bool made = false;

        if (kind == ModifiedDataTransactionRecord::Offset) {
            const QDomElement offset = recordElement.firstChildElement(ZDataSetXmlNs::kOffset);
            const bool dependent = offset.hasAttribute(ZDataSetXmlNs::kDependentOffset);
            if (!offset.isNull() && (dependent || offset.hasAttribute(ZDataSetXmlNs::kIndependentOffset))) {
                record->mOffset = std::make_unique<OffsetDataTransactionRecord>();
                record->mOffset->mDependent = dependent;
                DomUtils::ReadDouble(offset,
                    dependent ? ZDataSetXmlNs::kDependentOffset : ZDataSetXmlNs::kIndependentOffset,
                    record->mOffset->mOffset);
                made = true;
            }
        } else if (kind == ModifiedDataTransactionRecord::IncludeExclude) {
            const QDomElement exclusion = recordElement.firstChildElement(ZDataSetXmlNs::kExclusion);
            if (!exclusion.isNull()) {
                record->mIncludeExclude = std::make_unique<IncludeExcludeTransactionRecord>();
                for (QDomElement child = exclusion.firstChildElement(ZDataSetXmlNs::kRecovery);
                     !child.isNull(); child = child.nextSiblingElement(ZDataSetXmlNs::kRecovery)) {
                    const int action = ZDataSetXmlNs::ReadSigned(
                        child, ZDataSetXmlNs::kRecoveryAction, QStringLiteral("0"));
                    if (action != IncludeExcludeRecoveryRec::NewlyExcluded
                        && action != IncludeExcludeRecoveryRec::NewlyIncluded)
                        continue;
                    IncludeExcludeRecoveryRec recovery;
                    recovery.action = action;
                    recovery.first = ZDataSetXmlNs::ReadUnsigned(
                        child, ZDataSetXmlNs::kRecoveryBegin, QStringLiteral("0"));
                    recovery.last = ZDataSetXmlNs::ReadUnsigned(
                        child, ZDataSetXmlNs::kRecoveryEnd, QStringLiteral("0"));
                    record->mIncludeExclude->mRecords.append(recovery);
                }
                made = true;
            }
        } else if (kind == ModifiedDataTransactionRecord::Deletion) {
            QDomElement deletion = recordElement.firstChildElement(ZDataSetXmlNs::kDeletion);
            QDomElement independent = deletion.firstChildElement(ZDataSetXmlNs::kIndependentPart);
            QDomElement dependent = deletion.firstChildElement(ZDataSetXmlNs::kDependentPart);
            if (!deletion.isNull() && !independent.isNull() && !dependent.isNull()) {
                record->mDeletion = std::make_unique<DeletedDataTransactionRecord>();
                record->mDeletion->mFirstIndex = ZDataSetXmlNs::ReadUnsigned(
                    deletion, ZDataSetXmlNs::kRestoreIndex, QStringLiteral("0"));
                record->mDeletion->mCount = ZDataSetXmlNs::ReadUnsigned(
                    deletion, ZDataSetXmlNs::kRestoreCount, QStringLiteral("1"));
                record->mDeletion->mIndependent = std::make_unique<TransactionStorage>();
                record->mDeletion->mDependent = std::make_unique<TransactionStorage>();
                OpenTransactionStorage(independent, record->mDeletion->mIndependent.get());
                OpenTransactionStorage(dependent, record->mDeletion->mDependent.get());
                made = ZDataSetXmlNs::KeptPartMatches(
                           record->mDeletion->mIndependent.get(), record->mDeletion->mCount)
                    && ZDataSetXmlNs::KeptPartMatches(
                        record->mDeletion->mDependent.get(), record->mDeletion->mCount);
                if (!made)
                    qCWarning(lcDataRepository).noquote()
                        << QStringLiteral("ZDataSet::OpenTransactions: the kept values of deletion %1 "
                                          "do not match its count %2; the record is left out")
                               .arg(record->mID.toString())
                               .arg(record->mDeletion->mCount);
            }
        }

        if (made)
            d->mTransactionRecords.push_back(std::move(record));
    }
}

void ZDataSet::SaveTransactionStorage(QDomElement& element, TransactionStorage* part)
{
    const int kind = part ? part->mStorageType : -1;
    element.setAttribute(ZDataSetXmlNs::kStorageType, kind);
    if (!part)
        return;
    switch (kind) {
    case ZData::DataStorageType::DataCache:
    case ZData::DataStorageType::IntervalCache:
    case ZData::DataStorageType::StringCache:
        // Kept texts are saved like kept numbers, so that a recovery after
        // reopening restores them.
        if (part->mStorage)
            part->mStorage->Save(element);
        break;
    case ZData::DataStorageType::IndexCache:
        element.setAttribute(ZDataSetXmlNs::kCacheDataCount, part->mCount);
        break;
    default:
        break;
    }
}

void ZDataSet::OpenTransactionStorage(QDomElement& element, TransactionStorage* part)
{
    if (!part)
        return;
    part->mStorage.reset();
    part->mCount = 0;
    part->mStorageType = -1;
    const int kind = ZDataSetXmlNs::ReadSigned(element, ZDataSetXmlNs::kStorageType, QStringLiteral("-1"));
    // Kept values are held as they were, trailing empty ones included.
    switch (kind) {
    case ZData::DataStorageType::DataCache:
        part->mStorage = std::make_unique<ZDataCache>(true);
        break;
    case ZData::DataStorageType::IntervalCache:
        part->mStorage = std::make_unique<ZIntervalCache>();
        break;
    case ZData::DataStorageType::StringCache:
        part->mStorage = std::make_unique<ZStringCache>(true);
        break;
    case ZData::DataStorageType::IndexCache:
        part->mStorageType = kind;
        part->mCount
            = ZDataSetXmlNs::ReadUnsigned(element, ZDataSetXmlNs::kCacheDataCount, QStringLiteral("0"));
        return;
    default:
        return;
    }
    part->mStorage->Open(element);
    part->mStorageType = kind;
}
