#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One checkable entry per name. A position without a stored state counts as
// unchecked; the publisher stores states only for positions of its names.
class ZCheckListType
{
public:
    // Replaces the names and unchecks positions 0 .. count-1. States stored
    // for positions beyond the new count are kept.
    void SetNames(const QList<QString>& names);
    // Stores the state of an existing position; other positions change nothing.
    void SetChecked(int position, bool checked);

    bool operator==(const ZCheckListType& other) const
    {
        return mNames == other.mNames && mChecked == other.mChecked;
    }
    bool operator!=(const ZCheckListType& other) const { return !(*this == other); }
    // Meta-type ordering: by the number of names.
    bool operator<(const ZCheckListType& other) const { return mNames.size() < other.mNames.size(); }

    QStringList mNames;
    QMap<int, bool> mChecked; // position (0 for the first name) to checked
};

Q_DECLARE_METATYPE(ZCheckListType)
