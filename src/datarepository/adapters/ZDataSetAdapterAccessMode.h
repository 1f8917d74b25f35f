#pragma once

#include <QString>

// Which contents of its data set a data-set adapter reads: the ordinary
// contents (limited by a replay, the frame being filled in frame mode), the
// last completed frame, or every point whatever the replay time.
struct ZDataSetAdapterAccessMode
{
    enum Enum : int { DataSetAccess = 0, CompletedBufferAccess = 1, FullReplayAccess = 2 };

    static const QString names[3];
};
