#pragma once

#include <QMap>
#include <QMetaType>
#include <QStringList>

// A check list shown with an on/off switch (the state). The editor records in
// mLastToggled the entry the user changed last, so that the publisher can tell
// which one it was; that position takes no part in comparison.
class ZCheckListWithStateType
{
public:
    bool operator==(const ZCheckListWithStateType& other) const
    {
        return mState == other.mState && mNames == other.mNames && mChecked == other.mChecked;
    }
    bool operator!=(const ZCheckListWithStateType& other) const { return !(*this == other); }
    // Meta-type ordering: by the number of names.
    bool operator<(const ZCheckListWithStateType& other) const { return mNames.size() < other.mNames.size(); }

    QStringList mNames;
    QMap<int, bool> mChecked; // position (0 for the first name) to checked
    bool mState = false;
    int mLastToggled = -1; // -1 for none
};

Q_DECLARE_METATYPE(ZCheckListWithStateType)
