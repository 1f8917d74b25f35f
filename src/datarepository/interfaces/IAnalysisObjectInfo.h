#pragma once

#include <QString>

namespace ZData {

// What a tracked video-analysis object tells the data model about itself: its
// number within the overlay and the name a user sees and may change. The
// video overlay owns the object; measurements and summaries only point to it.
class IAnalysisObjectInfo
{
public:
    virtual ~IAnalysisObjectInfo() = default;

    virtual int GetObjectID() const = 0;
    virtual QString GetObjectName() const = 0;
    // Renaming from the data model's side; the object announces it itself.
    virtual void SetObjectName(const QString& name) = 0;

protected:
    IAnalysisObjectInfo() = default;
};

} // namespace ZData
