#pragma once

#include <QList>
#include <QRect>
#include <QString>

// One port on an interface's picture: its clickable rectangle in picture
// pixels and its channel ID.
struct ZHWDiagramChannel
{
    QRect mHitRect;
    int mChannelID = 0;
};

// An interface's connection diagram: its picture and the ports on it, in
// the order of the library's "Channel" elements.
struct ZHWInterfaceConnectionDiagram
{
    int mInterfaceType = 0; // a ZData::InterfaceType value
    QString mImagePath;
    QList<ZHWDiagramChannel> mChannels;
};
