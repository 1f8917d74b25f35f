#pragma once

#include <QDomElement>
#include <QString>

// One sensor of the datasheet library as the sensor choosers and the
// interfaces see it. mElement is a handle into the manager's library
// document, valid while the manager lives.
struct DatasheetSummaryItem
{
    int mID = 0;
    int mIconID = 0;
    // The same number as mIconID, kept for the photogate-timer icon lookup.
    int mPortivaIconID = 0;
    // Major number in the upper 16 bits, minor in the lower ("1.04" is 0x10004).
    int mVersion = 0;
    // How many interface inputs the sensor occupies.
    int mNumInputs = 1;
    QString mName; // localized
    QString mListName; // localized; the name when the library gives no list name
    QString mFileName; // the sensor's binary datasheet file; may be empty
    QDomElement mElement;
};
