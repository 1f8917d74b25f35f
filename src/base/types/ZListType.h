#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A choice list edited as a property: the choices, the chosen one and an
// optional enabled flag per choice (used by menus only when there is exactly
// one flag per name). The publisher keeps the index at -1 or a valid position.
class ZListType
{
public:
    // Appends a choice with its enabled flag.
    void AddName(const QString& name, bool enabled);
    // Replaces the choice at an existing position; any other position changes
    // nothing. The flag is replaced only where the list has one.
    void AddName(const QString& name, bool enabled, int position);

    bool operator==(const ZListType& other) const
    {
        return mCurrentIndex == other.mCurrentIndex && mNames == other.mNames && mEnabled == other.mEnabled;
    }
    bool operator!=(const ZListType& other) const { return !(*this == other); }
    // Meta-type ordering: by current index.
    bool operator<(const ZListType& other) const { return mCurrentIndex < other.mCurrentIndex; }

    int mCurrentIndex = -1; // -1 for none
    QStringList mNames;
    QList<bool> mEnabled; // parallel to mNames, or empty
};

// The same value shown as a group of buttons; a type of its own so that a
// QVariant holding one never converts to ZListType.
class ZButtonGroupType : public ZListType
{
};

Q_DECLARE_METATYPE(ZListType)
Q_DECLARE_METATYPE(ZButtonGroupType)
