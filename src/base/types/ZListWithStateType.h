#pragma once

#include <QList>
#include <QMetaType>
#include <QStringList>

// Mutually exclusive choices shown together with an on/off switch (the
// state). The per-choice flags travel with a copy but take no part in
// comparison or assignment: an editor holding a value with other flags
// treats it as the same value.
class ZListWithStateType
{
public:
    ZListWithStateType() = default;
    ZListWithStateType(const ZListWithStateType& other) = default;
    // Copies index, state and names; the flags stay as they were.
    ZListWithStateType& operator=(const ZListWithStateType& other)
    {
        mCurrentIndex = other.mCurrentIndex;
        mNames = other.mNames;
        mState = other.mState;
        return *this;
    }

    bool operator==(const ZListWithStateType& other) const
    {
        return mCurrentIndex == other.mCurrentIndex && mState == other.mState && mNames == other.mNames;
    }
    bool operator!=(const ZListWithStateType& other) const { return !(*this == other); }
    // Meta-type ordering: by current index.
    bool operator<(const ZListWithStateType& other) const { return mCurrentIndex < other.mCurrentIndex; }

    int mCurrentIndex = -1; // -1 for none
    QStringList mNames;
    QList<bool> mEnabled; // parallel to mNames, or empty
    bool mState = false;
};

Q_DECLARE_METATYPE(ZListWithStateType)
