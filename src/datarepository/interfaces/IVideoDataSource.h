#pragma once

#include "base/events/ZEvent.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QList>
#include <QString>

namespace Drovek {
class IVideoMeasurement;
class IVideoSensor;
} // namespace Drovek

namespace ZData {

class IDataInfo;
class IVideoFileDataSource;
class IVideoSnapshotDataSource;

// A data source whose per-run sets are a camera's video file or snapshots.
// The sets reach their owner only through this interface: for the camera
// that names their files and for the data token they share.
class IVideoDataSource : public IDataMeasurement
{
public:
    ~IVideoDataSource() override = default;

    virtual void SetMeasurementName(const QString& name) = 0;
    // Every set of the source (filter 13).
    virtual void GetVideoDataSetList(QList<IDataInfo*>& sets) = 0;
    // The camera of the connected video measurement; null when none is.
    virtual Drovek::IVideoSensor* GetVideoSensor() = 0;
    virtual Drovek::IVideoMeasurement* GetVideoMeasurement() = 0;
    // This source as a video-file source, or null.
    virtual IVideoFileDataSource* GetVideoFileDataSource() = 0;
    // This source as a video-snapshot source, or null.
    virtual IVideoSnapshotDataSource* GetVideoSnapshotDataSource() = 0;

    ZEvent<IDataSource&, ZNameChangedEventArgs&> MeasurementNameChangedEvent;
};

} // namespace ZData
