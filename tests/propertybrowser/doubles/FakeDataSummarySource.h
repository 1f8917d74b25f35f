#pragma once

#include "propertybrowser/editors/IDataSummarySource.h"

#include <functional>

// A data-summary source registered while it lives: the tree is whatever the
// test's builder puts under the root. Counts the summaries asked for.
class FakeDataSummarySource : public IDataSummarySource
{
public:
    explicit FakeDataSummarySource(std::function<void(ZDataSummary&)> build)
        : mBuild(std::move(build))
    {
        SetInstance(this);
    }
    ~FakeDataSummarySource() override { SetInstance(nullptr); }

    void GetStockMeasurementGroupDefinition(ZDataSummaryDefinition& definition) override
    {
        definition.Clear();
        definition.AddChildGroup(ZDataSummaryType::Sensor)->AddChildGroup(ZDataSummaryType::DataSource);
    }
    void GetDataSummaryList(ZDataSummary& root, const ZDataSummaryDefinition&, DataSummaryFilter::Enum filter,
        ZData::DataSetFilter::Enum setFilter, ZData::GenericMeasurementType::Enum generic,
        ZData::UnitType::Enum unit, const QList<ZData::GenericMeasurementType::Enum>& excluded) override
    {
        ++mSummaries;
        mLastArguments = { int(filter), int(setFilter), int(generic), int(unit), excluded.size() };
        root.Clear();
        mBuild(root);
    }

    int mSummaries = 0;
    QList<int> mLastArguments;

private:
    std::function<void(ZDataSummary&)> mBuild;
};
