#include "datarepository/storage/ZAttributeExceptionList.h"

#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace ZAttributeExceptionListNs {

const QString RecordTag = QStringLiteral("AttributeExceptionRecord");
const QString IndexAttr = QStringLiteral("AttributeExceptionIndex");
const QString AttributesAttr = QStringLiteral("AttributeExceptionAttributes");

constexpr unsigned int ExcludedBit = ZDataValue::Excluded;
constexpr unsigned int PreviewBit = ZDataValue::Preview;
constexpr unsigned int AttributeBits = ZDataValue::AttributeMask;

// Unsigned decimal; anything else reads as 0.
unsigned int ReadUnsigned(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const unsigned int value = element.attribute(name).toUInt(&ok, 10);
    return ok ? value : 0u;
}

void AppendRecovery(
    QVector<IncludeExcludeRecoveryRec>& recovery, int action, unsigned int first, unsigned int last)
{
    IncludeExcludeRecoveryRec rec;
    rec.action = action;
    rec.first = first;
    rec.last = last;
    recovery.append(rec);
}

} // namespace ZAttributeExceptionListNs

ZAttributeExceptionList::~ZAttributeExceptionList() = default;

int ZAttributeExceptionList::LowerBound(unsigned int index) const
{
    const auto it = std::lower_bound(mRecords.cbegin(), mRecords.cend(), index,
        [](const ZAttributeException& r, unsigned int i) { return r.index < i; });
    return static_cast<int>(it - mRecords.cbegin());
}

void ZAttributeExceptionList::UpdateSummary()
{
    mFirstIndex = mRecords.isEmpty() ? NoIndex : mRecords.first().index;
    mLastIndex = mRecords.isEmpty() ? NoIndex : mRecords.last().index;
    mPreviewCount = 0;
    for (const ZAttributeException& r : qAsConst(mRecords)) {
        if (r.attributes & ZAttributeExceptionListNs::PreviewBit)
            ++mPreviewCount;
    }
}

void ZAttributeExceptionList::Clear()
{
    mRecords.clear();
    UpdateSummary();
}

void ZAttributeExceptionList::Save(QDomElement& element)
{
    if (element.isNull())
        return;
    QDomDocument document = element.ownerDocument();
    for (const ZAttributeException& r : qAsConst(mRecords)) {
        QDomElement child = document.createElement(ZAttributeExceptionListNs::RecordTag);
        child.setAttribute(ZAttributeExceptionListNs::IndexAttr, static_cast<qulonglong>(r.index));
        child.setAttribute(ZAttributeExceptionListNs::AttributesAttr, static_cast<qulonglong>(r.attributes));
        element.appendChild(child);
    }
}

void ZAttributeExceptionList::Open(QDomElement& element)
{
    mRecords.clear();
    // The loop is bounded by the document, which is already in memory.
    int dropped = 0;
    for (QDomElement child = element.firstChildElement(ZAttributeExceptionListNs::RecordTag); !child.isNull();
         child = child.nextSiblingElement(ZAttributeExceptionListNs::RecordTag)) {
        ZAttributeException r;
        r.index = ZAttributeExceptionListNs::ReadUnsigned(child, ZAttributeExceptionListNs::IndexAttr);
        r.attributes
            = ZAttributeExceptionListNs::ReadUnsigned(child, ZAttributeExceptionListNs::AttributesAttr)
            & ZAttributeExceptionListNs::AttributeBits;
        if (r.index == NoIndex || r.attributes == 0) {
            ++dropped;
            continue;
        }
        mRecords.append(r);
    }
    std::stable_sort(mRecords.begin(), mRecords.end(),
        [](const ZAttributeException& a, const ZAttributeException& b) { return a.index < b.index; });
    // One record per index: bits of duplicates are merged.
    int kept = 0;
    for (int i = 0; i < mRecords.size(); ++i) {
        if (kept > 0 && mRecords[kept - 1].index == mRecords[i].index) {
            mRecords[kept - 1].attributes |= mRecords[i].attributes;
            ++dropped;
        } else {
            mRecords[kept++] = mRecords[i];
        }
    }
    mRecords.resize(kept);
    if (dropped > 0)
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Attribute exception list: %1 damaged or repeated records ignored")
                   .arg(dropped);
    UpdateSummary();
}

void ZAttributeExceptionList::Exclude(
    unsigned int first, unsigned int last, QVector<IncludeExcludeRecoveryRec>& recovery)
{
    if (first == NoIndex || last == NoIndex || last < first)
        return;
    const int start = LowerBound(first);
    QVector<ZAttributeException> merged;
    merged.reserve(
        mRecords.size() + static_cast<int>(std::min<quint64>(quint64(last) - first + 1, 1u << 20)));
    for (int i = 0; i < start; ++i)
        merged.append(mRecords[i]);
    int pos = start;
    bool runOpen = false;
    unsigned int runFirst = 0;
    // 64-bit counter: last may be the largest index.
    for (quint64 index = first; index <= last; ++index) {
        const unsigned int i = static_cast<unsigned int>(index);
        bool wasExcluded = false;
        if (pos < mRecords.size() && mRecords[pos].index == i) {
            ZAttributeException r = mRecords[pos++];
            wasExcluded = (r.attributes & ZAttributeExceptionListNs::ExcludedBit) != 0;
            r.attributes |= ZAttributeExceptionListNs::ExcludedBit;
            merged.append(r);
        } else {
            merged.append(ZAttributeException { i, ZAttributeExceptionListNs::ExcludedBit });
        }
        if (!wasExcluded && !runOpen) {
            runOpen = true;
            runFirst = i;
        } else if (wasExcluded && runOpen) {
            ZAttributeExceptionListNs::AppendRecovery(
                recovery, IncludeExcludeRecoveryRec::NewlyExcluded, runFirst, i - 1);
            runOpen = false;
        }
    }
    if (runOpen)
        ZAttributeExceptionListNs::AppendRecovery(
            recovery, IncludeExcludeRecoveryRec::NewlyExcluded, runFirst, last);
    for (int i = pos; i < mRecords.size(); ++i)
        merged.append(mRecords[i]);
    mRecords.swap(merged);
    UpdateSummary();
}

void ZAttributeExceptionList::Include(
    unsigned int first, unsigned int last, QVector<IncludeExcludeRecoveryRec>& recovery)
{
    if (mRecords.isEmpty() || last == NoIndex || last < first || last < mFirstIndex || mLastIndex < first)
        return;
    bool runOpen = false;
    unsigned int runFirst = 0;
    unsigned int previous = 0;
    unsigned int lastWalked = 0;
    for (int pos = LowerBound(first); pos < mRecords.size() && mRecords[pos].index <= last; ++pos) {
        ZAttributeException& r = mRecords[pos];
        const bool wasExcluded = (r.attributes & ZAttributeExceptionListNs::ExcludedBit) != 0;
        r.attributes &= ~ZAttributeExceptionListNs::ExcludedBit;
        if (runOpen && (!wasExcluded || r.index != previous + 1)) {
            ZAttributeExceptionListNs::AppendRecovery(
                recovery, IncludeExcludeRecoveryRec::NewlyIncluded, runFirst, previous);
            runOpen = false;
        }
        if (wasExcluded && !runOpen) {
            runOpen = true;
            runFirst = r.index;
        }
        previous = r.index;
        lastWalked = r.index;
    }
    if (runOpen)
        ZAttributeExceptionListNs::AppendRecovery(
            recovery, IncludeExcludeRecoveryRec::NewlyIncluded, runFirst, lastWalked);
    CleanOutEmptyItems();
}

void ZAttributeExceptionList::CleanOutEmptyItems()
{
    mRecords.erase(std::remove_if(mRecords.begin(), mRecords.end(),
                       [](const ZAttributeException& r) { return r.attributes == 0; }),
        mRecords.end());
    UpdateSummary();
}

bool ZAttributeExceptionList::HasExcludedValue(unsigned int first, unsigned int last) const
{
    if (last < first || last == NoIndex || mRecords.isEmpty() || last < mFirstIndex || mLastIndex < first)
        return false;
    for (int pos = LowerBound(first); pos < mRecords.size() && mRecords[pos].index <= last; ++pos) {
        if (mRecords[pos].attributes & ZAttributeExceptionListNs::ExcludedBit)
            return true;
    }
    return false;
}

bool ZAttributeExceptionList::HasNonExcludedValue(unsigned int first, unsigned int last) const
{
    if (last < first || last == NoIndex)
        return false;
    quint64 excluded = 0;
    for (int pos = LowerBound(first); pos < mRecords.size() && mRecords[pos].index <= last; ++pos) {
        if (!(mRecords[pos].attributes & ZAttributeExceptionListNs::ExcludedBit))
            return true;
        ++excluded;
    }
    return excluded < quint64(last) - first + 1;
}

void ZAttributeExceptionList::RemoveAllPreviewAttributes(unsigned int& first, unsigned int& last)
{
    first = NoIndex;
    last = NoIndex;
    int pos = 0;
    while (pos < mRecords.size() && !(mRecords[pos].attributes & ZAttributeExceptionListNs::PreviewBit))
        ++pos;
    if (pos < mRecords.size()) {
        first = mRecords[pos].index;
        for (; pos < mRecords.size() && (mRecords[pos].attributes & ZAttributeExceptionListNs::PreviewBit);
             ++pos) {
            last = mRecords[pos].index;
            mRecords[pos].attributes &= ~ZAttributeExceptionListNs::PreviewBit;
        }
    }
    // Counting again keeps the preview count true even for preview records
    // after the first run.
    CleanOutEmptyItems();
}

void ZAttributeExceptionList::ApplyAttributes(unsigned int index, ZDataValue& value) const
{
    if (mRecords.isEmpty() || index < mFirstIndex || index > mLastIndex)
        return;
    const int pos = LowerBound(index);
    if (pos < mRecords.size() && mRecords[pos].index == index)
        value.SetFlags(value.GetFlags() | mRecords[pos].attributes);
}

void ZAttributeExceptionList::ApplyAttributes(unsigned int first, QVector<ZDataValue>& values) const
{
    if (mRecords.isEmpty() || values.isEmpty())
        return;
    const quint64 end = quint64(first) + static_cast<quint64>(values.size());
    for (int pos = LowerBound(first); pos < mRecords.size() && mRecords[pos].index < end; ++pos) {
        ZDataValue& v = values[static_cast<int>(mRecords[pos].index - first)];
        v.SetFlags(v.GetFlags() | mRecords[pos].attributes);
    }
}

void ZAttributeExceptionList::StoreAttributes(unsigned int index, const ZDataValue& value)
{
    if (index == NoIndex)
        return;
    const unsigned int bits = value.GetFlags() & ZAttributeExceptionListNs::AttributeBits;
    const int pos = LowerBound(index);
    const bool exists = pos < mRecords.size() && mRecords[pos].index == index;
    if (exists) {
        if (bits != 0)
            mRecords[pos].attributes = bits;
        else
            mRecords.remove(pos);
    } else if (bits != 0) {
        mRecords.insert(pos, ZAttributeException { index, bits });
    } else {
        return;
    }
    UpdateSummary();
}

void ZAttributeExceptionList::StoreAttributes(unsigned int first, const QVector<ZDataValue>& values)
{
    if (values.isEmpty() || first == NoIndex)
        return;
    // Indexes past the largest one are not stored.
    const int n
        = static_cast<int>(std::min<quint64>(static_cast<quint64>(values.size()), quint64(NoIndex) - first));
    const quint64 end = quint64(first) + static_cast<quint64>(n);
    const int start = LowerBound(first);
    QVector<ZAttributeException> merged;
    merged.reserve(mRecords.size() + n);
    for (int i = 0; i < start; ++i)
        merged.append(mRecords[i]);
    int pos = start;
    while (pos < mRecords.size() && mRecords[pos].index < end)
        ++pos;
    for (int k = 0; k < n; ++k) {
        const unsigned int bits = values[k].GetFlags() & ZAttributeExceptionListNs::AttributeBits;
        if (bits != 0)
            merged.append(ZAttributeException { first + static_cast<unsigned int>(k), bits });
    }
    for (int i = pos; i < mRecords.size(); ++i)
        merged.append(mRecords[i]);
    mRecords.swap(merged);
    UpdateSummary();
}

void ZAttributeExceptionList::StoreAttributes(unsigned int first, unsigned int last, unsigned int attributes)
{
    if (last < first || first == NoIndex)
        return;
    if (last == NoIndex)
        last = NoIndex - 1;
    const unsigned int bits = attributes & ZAttributeExceptionListNs::AttributeBits;
    const int start = LowerBound(first);
    int pos = start;
    while (pos < mRecords.size() && mRecords[pos].index <= last)
        ++pos;
    QVector<ZAttributeException> merged;
    merged.reserve(mRecords.size() - (pos - start)
        + (bits != 0 ? static_cast<int>(std::min<quint64>(quint64(last) - first + 1, 1u << 20)) : 0));
    for (int i = 0; i < start; ++i)
        merged.append(mRecords[i]);
    if (bits != 0) {
        for (quint64 index = first; index <= last; ++index)
            merged.append(ZAttributeException { static_cast<unsigned int>(index), bits });
    }
    for (int i = pos; i < mRecords.size(); ++i)
        merged.append(mRecords[i]);
    mRecords.swap(merged);
    UpdateSummary();
}

void ZAttributeExceptionList::DeleteDataAttributeRange(unsigned int first, unsigned int last)
{
    if (mRecords.isEmpty() || mLastIndex < first || last < first)
        return;
    const quint64 removed = quint64(last) - first + 1;
    const int start = LowerBound(first);
    int pos = start;
    while (pos < mRecords.size() && mRecords[pos].index <= last)
        ++pos;
    mRecords.remove(start, pos - start);
    for (int i = start; i < mRecords.size(); ++i)
        mRecords[i].index = static_cast<unsigned int>(mRecords[i].index - removed);
    UpdateSummary();
}

void ZAttributeExceptionList::AdjustIndexesForDataCacheInsertion(unsigned int index, unsigned int count)
{
    if (mRecords.isEmpty() || count == 0)
        return;
    int keep = mRecords.size();
    for (int i = LowerBound(index); i < mRecords.size(); ++i) {
        const quint64 moved = quint64(mRecords[i].index) + count;
        if (moved >= NoIndex) {
            keep = i;
            break;
        }
        mRecords[i].index = static_cast<unsigned int>(moved);
    }
    mRecords.resize(keep);
    UpdateSummary();
}
