#pragma once

#include "base/events/ZEvent.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

class ZVideoSnapshotSet;

namespace ZData {

class IFullReplayDataReadAccess;

// A video source whose per-run sets are timed camera snapshots
// (ZVideoSnapshotSet). Its set events carry the set as mDataInfo; the
// data-set events of the measurement face fire for it too.
class IVideoSnapshotDataSource : public IVideoDataSource
{
public:
    ~IVideoSnapshotDataSource() override = default;

    // Makes and lists an empty, writable run set under the identifier.
    virtual void CreateVideoSnapshotSet(ExperimentUID& id, unsigned int number) = 0;
    virtual void DeleteVideoSnapshotSet(const ExperimentUID& id, bool keep) = 0;
    virtual void RecoverVideoSnapshotSet(const ExperimentUID& id) = 0;
    // The listed set (LatestDataSet: the highest number), or null.
    virtual ZVideoSnapshotSet* GetVideoSnapshotSet(const ExperimentUID& id) const = 0;
    virtual unsigned int GetNumberOfVideoSnapshotSets() const = 0;
    // The listed set's reads that ignore replay, or null.
    virtual IFullReplayDataReadAccess* GetFullReplayDataReadAccess(const ExperimentUID& id) const = 0;

    ZEvent<IVideoDataSource&, ZDataSetAddedEventArgs&> VideoSnapshotSetAddedEvent;
    ZEvent<IVideoDataSource&, ZDataSetDeletedEventArgs&> VideoSnapshotSetRemovedEvent;
    ZEvent<IVideoDataSource&, ZDataSetUndeletedEventArgs&> VideoSnapshotSetRecoveredEvent;
};

} // namespace ZData
