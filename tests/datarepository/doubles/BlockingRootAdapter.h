#pragma once

#include "RecordingRootAdapter.h"
#include "datacommon/enums/ZDataErrorEnums.h"

#include <QSemaphore>

// A recording root whose single-value read by index can be made to stop
// inside the read until the test lets it go, so a test can hold a
// downstream link busy on another thread.
class BlockingRootAdapter : public RecordingRootAdapter
{
public:
    bool blockReads = false;
    QSemaphore entered; // released once per blocked read that has begun
    QSemaphore release; // acquired by each blocked read before it answers

    using RecordingRootAdapter::GetDataAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        if (blockReads) {
            entered.release();
            release.acquire();
        }
        return RecordingRootAdapter::GetDataAtIndex(index, value);
    }
};
