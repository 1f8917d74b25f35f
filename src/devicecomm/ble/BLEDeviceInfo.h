#pragma once

#include <QString>
#include <QVector>

// One entry of a scanner's device listing, by value.
struct BLEDeviceInfo
{
    QString mName;
    QString mText2;
    QString mText3;
    int mInterfaceType = 0;
    int mInterfaceSubType = 0;
    int mRSSI = 0;
    double mDistance = 0.0;
    bool mConnected = false;
    // The device has an event handler (a driver holds it).
    bool mInUse = false;
    bool mNameFlag0 = false;
    QVector<int> mServiceIDs;
    QVector<int> mCharacteristicIDs;
};
