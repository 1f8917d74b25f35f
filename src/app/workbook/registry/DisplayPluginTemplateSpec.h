#pragma once

#include "app/workbook/registry/DisplayPluginSpec.h"

#include <QList>
#include <QRectF>
#include <QString>

class QMimeData;

// One display of a page template: its place as fractions of the area the
// template fills (left, top, width, height) and its display type.
struct DisplayPluginPlacement
{
    QRectF mBounds;
    DisplayPluginSpec mSpec;
};

// A ready-made arrangement of displays, identified by its type (the file name
// it was saved under). A value type; the registry holds the predefined ones.
struct DisplayPluginTemplateSpec
{
    // Mime type of the drag payload of a template.
    static const QString MimeType;

    QList<DisplayPluginPlacement> mPlacements;
    QString mName;
    QString mType;
    QString mImagePath;

    // An index outside the list leaves placement untouched and answers false.
    bool GetPlacement(int index, DisplayPluginPlacement& placement) const;
    // True when at least one placement's type accepts the data-source type.
    bool SupportsDataType(int dataSourceType) const;

    // True when the fractions describe a place near the page: finite, a
    // positive width and height, at most a few pages away and a few pages
    // large. Placements from files and drags are checked with it.
    static bool IsSensibleBounds(const QRectF& bounds);

    // The drag payload: a big-endian QDataStream of the name, the type, the
    // image path, the placement count and per placement its four fractions
    // and display class name.
    void WriteToMimeData(QMimeData& data) const;
    // Reads a payload into this (freshly made) template; placements whose
    // class is not registered or whose place is not sensible are skipped,
    // the others take the registered type. False when the data holds no
    // payload or the payload is cut short before the placements.
    bool ReadFromMimeData(const QMimeData& data);
};
