#pragma once

#include "datarepository/interfaces/IAnalysisObjectInfo.h"

namespace LvTest {

// A tracked object that only holds its number and name.
class FakeAnalysisObjectInfo : public ZData::IAnalysisObjectInfo
{
public:
    FakeAnalysisObjectInfo(int id, const QString& name)
        : mID(id)
        , mName(name)
    { }

    int GetObjectID() const override { return mID; }
    QString GetObjectName() const override { return mName; }
    void SetObjectName(const QString& name) override { mName = name; }

private:
    int mID;
    QString mName;
};

} // namespace LvTest
