#pragma once

#include "datarepository/api/IRepository.h"

#include <QMap>
#include <QStringList>

// A repository holding sources by EUID that records the qualifier calls a
// source makes. Registers itself while it lives.
class FakeRepository : public ZData::IRepository
{
public:
    FakeRepository() { sInstance = this; }
    ~FakeRepository() override { sInstance = nullptr; }

    ZData::IDataSource* GetDataSource(const ExperimentUID& id) override { return mLive.value(id); }
    ZData::IDataSource* GetDeletedDataSource(const ExperimentUID& id) override { return mDeleted.value(id); }
    void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        ZDataSource*, const QString& previousName, const QString& newName) override
    {
        calls << QStringLiteral("channel:%1>%2").arg(previousName, newName);
    }
    void DetermineWhichMeasurementsNeedToShowSymbolChannelID() override { calls << QStringLiteral("symbol"); }

    QMap<ExperimentUID, ZData::IDataSource*> mLive;
    QMap<ExperimentUID, ZData::IDataSource*> mDeleted;
    QStringList calls;
};
