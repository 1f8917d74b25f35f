#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"

#include <QList>
#include <QMap>

#include <map>

namespace ZData {
class IDataInfo;
}

// The queries both video sources answer from their listed per-run sets (a
// map from set identifier to set, which is a ZData::IDataInfo): by number
// whatever the group, a later set in identifier order wins a tie.
namespace ZVideoSetLists {

// Filter bit 1 admits the ordinary sets, bit 8 the automatic one.
inline bool Admits(const ExperimentUID& id, ZData::DataSetFilter::Enum filter)
{
    const int bits = static_cast<int>(filter);
    return id == ZData::AutoSetID ? (bits & 8) != 0 : (bits & 1) != 0;
}

// The set with the highest number; NullSetID for none.
template<class Set> ExperimentUID LastSetID(const QMap<ExperimentUID, Set*>& sets)
{
    std::map<unsigned int, ExperimentUID> byNumber;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it)
        byNumber[it.value()->GetDataGroupNumber()] = it.key();
    return byNumber.empty() ? ZData::NullSetID : byNumber.rbegin()->second;
}

// The admitted identifiers, data groups then numbers ascending.
template<class Set>
void SetIDList(
    const QMap<ExperimentUID, Set*>& sets, QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter)
{
    ids.clear();
    std::map<int, std::map<unsigned int, ExperimentUID>> grouped;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        if (Admits(it.key(), filter))
            grouped[static_cast<int>(it.value()->GetDataGroup())][it.value()->GetDataGroupNumber()]
                = it.key();
    }
    for (const auto& group : grouped) {
        for (const auto& entry : group.second)
            ids.append(entry.second);
    }
}

// One set per number, numbers ascending.
template<class Set> void DataSetList(const QMap<ExperimentUID, Set*>& sets, QList<ZData::IDataInfo*>& list)
{
    list.clear();
    std::map<unsigned int, Set*> byNumber;
    for (Set* set : sets)
        byNumber[set->GetDataGroupNumber()] = set;
    for (const auto& entry : byNumber)
        list.append(entry.second);
}

// The first set in identifier order of that group and number, or null.
template<class Set>
Set* SetOfNumber(
    const QMap<ExperimentUID, Set*>& sets, ZData::DataParameter::DataGroup::Enum group, unsigned int number)
{
    for (Set* set : sets) {
        if (set->GetDataGroup() == group && set->GetDataGroupNumber() == number)
            return set;
    }
    return nullptr;
}

} // namespace ZVideoSetLists
