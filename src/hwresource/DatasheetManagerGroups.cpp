// Sensor, interface and output groups: membership from cached ID ranges, and
// the sorted sensor lists and interface lists of a group.

#include "hwresource/DatasheetManager.h"

#include "base/log/ZAssert.h"
#include "hwresource/DatasheetManagerPrivate.h"
#include "hwresource/ZHWResourceLog.h"

#include <QDebug>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace DatasheetManagerGroupsNs {

struct GroupKind
{
    const char* section;
    const char* membersAttribute;
    bool logs; // only sensor groups report their faults
};

const GroupKind kSensorGroups { "SensorGroups", "SensorIDs", true };
const GroupKind kInterfaceGroups { "InterfaceGroups", "InterfaceIDs", false };
const GroupKind kOutputGroups { "OutputGroups", "OutputIDs", false };

// Parses the group into a cache entry (group number, then low/high pairs);
// an empty vector when the group is missing or invalid.
QVector<int> ParseGroup(const QDomDocument& library, const GroupKind& kind, int group)
{
    const QDomElement section = DatasheetManagerNs::Section(library, QLatin1String(kind.section));
    QDomElement element = section.firstChildElement(QStringLiteral("Group"));
    while (!element.isNull()
        && DatasheetManagerNs::ReadInt(element, QStringLiteral("ID"), QStringLiteral("0")) != group)
        element = element.nextSiblingElement(QStringLiteral("Group"));
    if (element.isNull()) {
        if (kind.logs)
            qCDebug(lcHWResource).noquote() << QStringLiteral("Could not find sensor Group ID %1").arg(group);
        return {};
    }
    const QStringList items
        = element.attribute(QLatin1String(kind.membersAttribute)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        if (kind.logs)
            qCDebug(lcHWResource).noquote() << QStringLiteral("Sensor Group ID %1 was empty").arg(group);
        return {};
    }
    QVector<int> entry { group };
    for (int index = 0; index < items.size(); ++index) {
        const QStringList parts = items.at(index).split(QLatin1Char('-'), Qt::SkipEmptyParts);
        // An item of minus signs only holds no number at all: as invalid as one of three parts.
        if (parts.isEmpty() || parts.size() > 2) {
            if (kind.logs)
                qCDebug(lcHWResource).noquote()
                    << QStringLiteral("Sensor Group ID %1, item %2 format was invalid").arg(group).arg(index);
            return {};
        }
        bool lowOk = false;
        bool highOk = true;
        const int low = parts.at(0).toInt(&lowOk, 10);
        const int high = parts.size() == 2 ? parts.at(1).toInt(&highOk, 10) : low;
        if (!lowOk || !highOk) {
            if (kind.logs)
                qCDebug(lcHWResource).noquote()
                    << QStringLiteral("Sensor Group ID %1, item %2 number was invalid").arg(group).arg(index);
            return {};
        }
        entry << low << high;
    }
    return entry;
}

bool IsInGroup(
    const QDomDocument& library, QVector<QVector<int>>& cache, const GroupKind& kind, int id, int group)
{
    // The caches grow without a lock.
    Z_ASSERT(ZAssert::IsMainThread());
    const QVector<int>* entry = nullptr;
    for (const QVector<int>& cached : cache) {
        if (cached.first() == group) {
            entry = &cached;
            break;
        }
    }
    if (entry == nullptr) {
        QVector<int> parsed = ParseGroup(library, kind, group);
        if (parsed.isEmpty())
            return false;
        cache.append(parsed);
        entry = &cache.last();
    }
    for (int i = 1; i + 1 < entry->size(); i += 2) {
        if (entry->at(i) <= id && id <= entry->at(i + 1))
            return true;
    }
    return false;
}

// The order of the UK-timer sensors in their choosers (groups 19 and 20).
const int kTimerOrder19[] = { 23015, 23005, 23001, 23002, 23003, 23006, 23011, 23004, 23019, 23007, 23018,
    23010, 23008, 23050, 23052, 23051, 23053 };
const int kTimerOrder20[] = { 23050, 23052, 23051, 23053 };

template<size_t N> int PositionIn(const int (&list)[N], int id)
{
    const auto found = std::find(std::begin(list), std::end(list), id);
    return found == std::end(list) ? INT_MAX : static_cast<int>(found - std::begin(list));
}

// The sort key of one item, computed once: membership is not tested again
// for every comparison.
struct SortKey
{
    int position; // in the group's fixed list; INT_MAX when unlisted
    int rank; // 1 for group 16, else inputs + 1
    QString name; // display name without one leading "?"
    size_t index;
};

} // namespace DatasheetManagerGroupsNs

bool DatasheetManager::IsSensorInGroup(int sensorID, int group)
{
    return DatasheetManagerGroupsNs::IsInGroup(
        d->mLibrary, d->mSensorGroupCache, DatasheetManagerGroupsNs::kSensorGroups, sensorID, group);
}

bool DatasheetManager::IsSensorInGroup(const DatasheetSummaryItem* item, int group)
{
    return item != nullptr && IsSensorInGroup(item->mID, group);
}

bool DatasheetManager::IsInterfaceInGroup(int interfaceType, int group)
{
    return DatasheetManagerGroupsNs::IsInGroup(d->mLibrary, d->mInterfaceGroupCache,
        DatasheetManagerGroupsNs::kInterfaceGroups, interfaceType, group);
}

bool DatasheetManager::IsOutputInGroup(int outputType, int group)
{
    return DatasheetManagerGroupsNs::IsInGroup(
        d->mLibrary, d->mOutputGroupCache, DatasheetManagerGroupsNs::kOutputGroups, outputType, group);
}

void DatasheetManager::GetSensorSummary(int group, std::vector<DatasheetSummaryItem>& items)
{
    using namespace DatasheetManagerGroupsNs;
    for (const DatasheetSummaryItem& item : d->mSummary) {
        if (IsSensorInGroup(item.mID, group))
            items.push_back(item);
    }
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DatasheetSummaryItem& item = items[i];
        SortKey key { INT_MAX, 0, item.mName, i };
        if (group == 19)
            key.position = PositionIn(kTimerOrder19, item.mID);
        else if (group == 20)
            key.position = PositionIn(kTimerOrder20, item.mID);
        key.rank = IsSensorInGroup(item.mID, 16) ? 1 : item.mNumInputs + 1;
        if (key.name.startsWith(QLatin1Char('?')))
            key.name.remove(0, 1);
        keys.push_back(std::move(key));
    }
    // Group 19 keeps unlisted items unordered among themselves; every
    // other group orders them by rank and name.
    const bool byNameAfterList = group != 19;
    std::sort(keys.begin(), keys.end(), [byNameAfterList](const SortKey& a, const SortKey& b) {
        if (a.position != b.position)
            return a.position < b.position;
        if (a.position != INT_MAX || !byNameAfterList)
            return false;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.name < b.name;
    });
    std::vector<DatasheetSummaryItem> sorted;
    sorted.reserve(items.size());
    for (const SortKey& key : keys)
        sorted.push_back(std::move(items[key.index]));
    items.swap(sorted);
}

void DatasheetManager::GetSensorSummary(int group, NameValuePairVector& pairs)
{
    std::vector<DatasheetSummaryItem> items;
    GetSensorSummary(group, items);
    for (const DatasheetSummaryItem& item : items)
        pairs.AddItem(item.mName, item.mID);
}

void DatasheetManager::GetInterfaceSummary(int group, NameValuePairVector& pairs)
{
    const QDomElement section = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("Interfaces"));
    for (QDomElement element = section.firstChildElement(QStringLiteral("Interface")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Interface"))) {
        const int type = DatasheetManagerNs::ReadInt(element, QStringLiteral("ID"), QStringLiteral("-1"));
        if (IsInterfaceInGroup(type, group))
            pairs.AddItem(element.attribute(QStringLiteral("NameTag")), type);
    }
}
