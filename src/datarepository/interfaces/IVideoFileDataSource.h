#pragma once

#include "base/events/ZEvent.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QString>

class ZFileSet;

namespace ZData {

// A video source whose per-run sets are video files (ZFileSet). Only its
// own file-set events report sets; the data-set events of the measurement
// face never fire for it. The events carry the set as mDataInfo.
class IVideoFileDataSource : public IVideoDataSource
{
public:
    ~IVideoFileDataSource() override = default;

    virtual void CreateFileSet(const ExperimentUID& runID, unsigned int number) = 0;
    virtual void DeleteFileSet(const ExperimentUID& id, bool keep) = 0;
    virtual void RecoverFileSet(const ExperimentUID& id) = 0;
    // Always false: a file name is set on the file set itself.
    virtual bool SetFileName(const ExperimentUID& id, const QString& fileName) = 0;
    // The absolute path of the listed set's file; false when not listed.
    virtual bool GetFileName(const ExperimentUID& id, QString& fileName) const = 0;
    virtual ZFileSet* GetFileSet(const ExperimentUID& id) const = 0;
    virtual unsigned int GetNumberOfFileSets() const = 0;

    ZEvent<IVideoDataSource&, ZDataSetAddedEventArgs&> FileSetAddedEvent;
    ZEvent<IVideoDataSource&, ZDataSetDeletedEventArgs&> FileSetRemovedEvent;
    ZEvent<IVideoDataSource&, ZDataSetUndeletedEventArgs&> FileSetRecoveredEvent;
};

} // namespace ZData
