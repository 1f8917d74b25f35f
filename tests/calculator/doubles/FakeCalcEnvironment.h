#pragma once

#include "calculator/parser/ICalcEnvironment.h"

#include <QMap>
#include <QPair>
#include <QString>

namespace LvTest {

// The repository side of the validator and the writer for tests: data-set
// counts, source types, unit and run names and the calculator texts, set by
// the test. Registers itself while it exists.
class FakeCalcEnvironment : public ZCalcParserLib::ICalcEnvironment
{
public:
    struct Source
    {
        int dataSets = 1;
        bool tracksRuns = false;
        int type = 1000;
        QMap<int, QString> units;
        QMap<QPair<int, int>, QString> runs; // (group, number) -> name
    };

    FakeCalcEnvironment() { Register(this); }
    ~FakeCalcEnvironment() override { Register(nullptr); }
    FakeCalcEnvironment(const FakeCalcEnvironment&) = delete;
    FakeCalcEnvironment& operator=(const FakeCalcEnvironment&) = delete;

    bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) override
    {
        if (!sources.contains(source))
            return false;
        count = sources[source].dataSets;
        tracksRuns = sources[source].tracksRuns;
        return true;
    }
    int GetDataSourceType(const ExperimentUID& source) override
    {
        return sources.contains(source) ? sources[source].type : -1;
    }
    bool GetModelRangeTraits(symbol*, bool& withoutStep, bool& unbounded) override
    {
        withoutStep = rangeWithoutStep;
        unbounded = rangeUnbounded;
        return true;
    }
    bool GetUnitName(const ExperimentUID& source, int unit, QString& name) override
    {
        if (!sources.contains(source) || !sources[source].units.contains(unit))
            return false;
        name = sources[source].units[unit];
        return true;
    }
    bool GetRunName(const ExperimentUID& source, int group, int number, QString& name) override
    {
        const QPair<int, int> key(group, number);
        if (!sources.contains(source) || !sources[source].runs.contains(key))
            return false;
        name = sources[source].runs[key];
        return true;
    }
    QString GetResourceString(ZCalcParserLib::CalcStringResourceID id) override
    {
        return id == ZCalcParserLib::kCalcStringAllRuns ? QStringLiteral("All Runs")
                                                        : QStringLiteral("undefined");
    }
    QString FormatCalculationValue(const ExperimentUID&, double) override { return QString(); }

    QMap<ExperimentUID, Source> sources;
    bool rangeWithoutStep = false;
    bool rangeUnbounded = false;
};

} // namespace LvTest
