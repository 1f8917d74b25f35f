#pragma once

#include "hwresource/DatasheetSummaryItem.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

// Reading rules every library lookup shares.
namespace DatasheetManagerNs {

// The first child of the document element with that tag; null when none.
inline QDomElement Section(const QDomDocument& library, const QString& tag)
{
    return library.documentElement().firstChildElement(tag);
}

// A base-10 integer with blanks allowed around it; 0 when missing or
// unreadable. A missing attribute reads as defaultText.
inline int ReadInt(const QDomElement& element, const QString& name, const QString& defaultText = QString())
{
    bool ok = false;
    const int value = element.attribute(name, defaultText).toInt(&ok, 10);
    return ok ? value : 0;
}

// A real with a point as decimal separator whatever the locale; 0 when
// missing or unreadable.
inline double ReadDouble(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const double value = element.attribute(name).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace DatasheetManagerNs

// The manager's state. The indexes are built when the library loads and
// give the same answers as walking the document (first match in document
// order), since the library does not change afterwards.
class DatasheetManagerPrivate
{
public:
    QString mLocale = QStringLiteral("enu");
    QString mDatasheetPath;
    QDomDocument mLibrary;
    std::vector<DatasheetSummaryItem> mSummary;
    // One entry per group asked for: the group number, then (low, high) pairs.
    QVector<QVector<int>> mSensorGroupCache;
    QVector<QVector<int>> mInterfaceGroupCache;
    QVector<QVector<int>> mOutputGroupCache;

    // Every "Sensor" element by ID, in document order.
    QHash<int, QVector<QDomElement>> mSensorsByID;
    // The first summary item of each sensor ID.
    QHash<int, int> mSummaryIndexByID;
    // The first "Unit" element with each tag, groups and units in document order.
    QHash<QString, QDomElement> mFirstUnitByTag;
    // Every "UnitGroup" element by ID, in document order.
    QHash<int, QVector<QDomElement>> mUnitGroupsByID;

    bool Load(const QString& path);
    void BuildIndexes();
    void BuildSummary();
};
