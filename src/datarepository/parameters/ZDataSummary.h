#pragma once

#include "base/application/ExperimentUID.h"
#include "datarepository/parameters/ZDataSummaryDefinition.h"

#include <QString>

#include <memory>

namespace Drovek {
class ISensor;
class IVideoSensor;
} // namespace Drovek

namespace ZData {
class IAnalysisObjectInfo;
class IDataInfo;
class IDataSource;
} // namespace ZData

class ZDataSummary;

// The payload of a run or trial parameter node.
struct ZDataParameterReference
{
    QString mName;
    // 1 run, 0x800 trial.
    qint32 mDataGroup = 0;
    ExperimentUID mParameterID;
};

// The payload of a category node; the related node is not owned.
struct ZDataSummaryCategory
{
    QString mName;
    ZDataSummary* mRelatedNode = nullptr;
};

// Which sources a summary lists by their visible and internal flags. The
// standard test applies to the main lists and hidden-source groups, the
// group test to the calculation, constant and video-analysis groups.
struct DataSummaryFilter
{
    enum Enum : qint32 { VisibleOnly = 0, HiddenOnly = 1, NotInternal = 2, All = 3 };
};

// One node of a data summary: a thing the experiment holds (a sensor, a
// source, a data set, a parameter) or a category grouping such things, with
// its children. The payload is the hub's or the repository's for types 2 to
// 12 and owned for 13 to 30. A child made with AddChildGroup copies this
// node's context text (the custom-unit text a picker filters by).
class ZDataSummary : public ZDataSummaryDefinition
{
public:
    // A root for the repository to fill.
    ZDataSummary();
    // Types outside 2 to 30 are stored as 0.
    explicit ZDataSummary(ZDataSummaryType::Enum type);
    ~ZDataSummary() override;

    ZDataSummaryDefinition* AddChildGroup(ZDataSummaryType::Enum type) override;
    // Null when the child is no summary node.
    ZDataSummary* GetChildAtIndex(int index) const override;
    // AddChildGroup as a summary node.
    ZDataSummary* AddChildNode(ZDataSummaryType::Enum type);

    // Payload setters, for the repository's builder; a setter of another
    // type's payload is ignored. The parameter and category records become
    // the node's.
    void SetSensor(Drovek::ISensor* sensor);
    void SetVideoSensor(Drovek::IVideoSensor* sensor);
    void SetAnalysisObjectInfo(ZData::IAnalysisObjectInfo* object);
    void SetDataSource(ZData::IDataSource* source);
    void SetDataInfo(ZData::IDataInfo* info);
    void SetDataParameterReference(ZDataParameterReference* reference);
    void SetCategory(ZDataSummaryCategory* category);

    // Each null unless the node's type carries that payload. The sensor of
    // a video-sensor node is answered by GetVideoSensor only.
    Drovek::ISensor* GetSensor() const;
    Drovek::IVideoSensor* GetVideoSensor() const;
    ZData::IAnalysisObjectInfo* GetAnalysisObjectInfo() const;
    ZData::IDataSource* GetDataSource() const;
    ZData::IDataInfo* GetDataInfo() const;
    ZDataParameterReference* GetDataParameterReference() const;
    ZDataSummaryCategory* GetCategory() const;

    const QString& GetContextText() const { return mContextText; }
    void SetContextText(const QString& text) { mContextText = text; }

    // The name shown for the node, read from the payload each time.
    QString GetItemName() const;
    // One line per descendant, each level indented one blank more.
    QString toString() const;
    static QString toString(const ZDataSummary* node, int depth);

private:
    void DeleteOwnedPayload();

    Drovek::ISensor* mSensor = nullptr;
    Drovek::IVideoSensor* mVideoSensor = nullptr;
    ZData::IAnalysisObjectInfo* mAnalysisObject = nullptr;
    ZData::IDataSource* mSource = nullptr;
    ZData::IDataInfo* mDataInfo = nullptr;
    std::unique_ptr<ZDataParameterReference> mParameterReference;
    std::unique_ptr<ZDataSummaryCategory> mCategory;
    QString mContextText;
};
