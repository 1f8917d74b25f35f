#pragma once

#include <QMetaType>
#include <QStringList>

// A choice among images, one image file per choice, shown as the images.
class ZPixmapListType
{
public:
    bool operator==(const ZPixmapListType& other) const
    {
        return mCurrentIndex == other.mCurrentIndex && mFileNames == other.mFileNames;
    }
    bool operator!=(const ZPixmapListType& other) const { return !(*this == other); }
    // Meta-type ordering: by current index.
    bool operator<(const ZPixmapListType& other) const { return mCurrentIndex < other.mCurrentIndex; }

    int mCurrentIndex = 0;
    QStringList mFileNames;
};

Q_DECLARE_METATYPE(ZPixmapListType)
