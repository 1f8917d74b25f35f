#pragma once

#include <QString>

namespace PowerMode {
enum Enum { Normal = 0, Recording = 1, Replaying = 2 };
} // namespace PowerMode

// The hook through which the experiment engine and the media recorder say
// when recording or replaying starts and stops, so that a platform could keep
// the machine awake. On this platform it does nothing.
class ZPowerManager
{
public:
    static void SetPowerMode(PowerMode::Enum mode);

    static inline const QString mReasonRecordingText;
    static inline const QString mReasonReplayingText;
};
