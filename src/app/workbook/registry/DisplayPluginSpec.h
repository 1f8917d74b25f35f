#pragma once

#include <QList>
#include <QString>

class QMimeData;

// One kind of display that can stand on a workbook page, identified by the
// class name of its content (compared exactly). A value type; the registry
// (DisplayPluginDatabase) holds the fixed set and hands out copies.
struct DisplayPluginSpec
{
    // Mime type of the drag payload of a display type.
    static const QString MimeType;

    QString mDefaultTitle;
    QString mObjectName;
    QString mDisplayName;
    QString mToolTip;
    // Icon file path; in drags of the picture type it may name an image file.
    QString mIconPath;
    QString mDisplayClassName;
    QString mItemClassName;
    double mWidthFraction = 1.0;
    double mHeightFraction = 1.0;
    bool mReservedFlag = true;
    bool mHasDataOptions = false;
    bool mShowFrame = true;
    bool mShowTitle = true;
    bool mTitleAtBottom = false;
    bool mAllowedOnMasterPage = false;
    bool mToolBarWhenLocked = true;
    bool mInteractiveWhenLocked = true;
    // Rank in menus; 18 keeps the type out of ordinary palettes and menus.
    int mSortOrder = 0;
    // Qt alignment flags of the title (1 left, 4 centred).
    int mTitleAlignment = 4;
    // Data-source type codes the display accepts from a dropped data token.
    QList<int> mDataTypes;

    void GetSizeFractions(double& width, double& height) const;
    bool SupportsDataType(int dataSourceType) const;

    // The drag payload: a big-endian QDataStream of the fields that travel
    // (names, class names, size fractions, frame and title flags, the title
    // alignment and text, the data-type codes).
    void WriteToMimeData(QMimeData& data) const;
    // Reads a payload into this (freshly constructed) type; false when the
    // data has no payload or the payload is cut short. The result is outside
    // input: callers resolve it through DisplayPluginDatabase.
    bool ReadFromMimeData(const QMimeData& data);
};
