#pragma once

#include <QChar>
#include <QString>

// Static helpers for building and taking apart interface texts.
class QStringHelper
{
public:
    static inline const QChar mLeftToRightMarker { 0x200E };
    static inline const QChar mRightToLeftMarker { 0x200F };
};
