#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datarepository/video/ZRunSetInfo.h"

namespace ZData {
class IDataParameterControl;
class IVideoDataSource;
class ZDataParameterValueChangedEventArgs;
} // namespace ZData

// The video file of one run of a video data source, shown to the data model
// as a data set without values. The file lives in the staging folder's video
// folder and belongs to the set, which removes it when it goes. A run's set
// takes its name and times from the run's parameters. The video data source
// owns its file sets.
class ZFileSet : public ZRunSetInfo, public ISavable, public ZEventHandlerHost
{
public:
    ZFileSet(const ExperimentUID& id, unsigned int groupNumber, ZData::DataParameter::DataGroup::Enum group,
        bool readOnly, ZData::IVideoDataSource* owner);
    ~ZFileSet() override;
    ZFileSet(const ZFileSet&) = delete;
    ZFileSet& operator=(const ZFileSet&) = delete;

    ZData::IDataRead* GetDataRead() override { return nullptr; }
    bool IsCollectingData() override { return false; }
    bool IsUpdatingData() override { return false; }
    bool IsReplaying() override { return false; }

    // Writes into the "FileSet" element that the video data source made.
    void Save(QDomElement& element) override;
    // A "FileName" that leaves the staging video folder is refused: the set
    // then names no file.
    void Open(QDomElement& element) override;
    // The absolute path of the video file; empty when the set names none.
    virtual QString GetFileName() const { return mFileName; }
    // A path outside the staging video folder is taken (and logged) but never
    // removed by the set.
    virtual void SetFileName(const QString& path);

    // Lets go of the file: the set names none and leaves it on disk.
    void ReleaseFile()
    {
        mFileName.clear();
        mRelativeFileName.clear();
    }

    // The path relative to the staging folder, as saved.
    const QString& GetRelativeFileName() const { return mRelativeFileName; }

    // Whether the path is a file (or a free name) directly in the staging
    // video folder, reached through no link: the only files a set removes.
    static bool IsInStagingVideoFolder(const QString& path);

private:
    QString mFileName;
    QString mRelativeFileName;
    // The parameter control subscribed to, so the set unsubscribes from the
    // same one even after another was registered.
    ZData::IDataParameterControl* mParameters = nullptr;
};
