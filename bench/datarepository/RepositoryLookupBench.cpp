#include "datarepository/ZDataRepository.h"
#include "datarepository/sources/IDataMeasurement.h"
#include "datarepository/sources/ZDataSource.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <unordered_map>
#include <vector>

// Finding a data source by identifier in a repository of 10,000 sources:
// GetDataSource on identifiers it holds (Hit) and on identifiers it does not
// (Miss), GetDataFromToken on tokens naming a data set of a held source, and
// as baselines a walk over the source list comparing each source's
// identifier (what a lookup costs without the index), a QHash and a
// std::unordered_map from identifier to source. One iteration of each case is
// one lookup; BM_LookupRatios times the repository, the list walk and a
// QHash in the same iteration and reports "walk_over_repository" (how many
// times slower the walk is) and "repository_over_qhash" (the repository's
// cost as a multiple of a bare QHash lookup).

namespace RepositoryLookupBenchNs {

constexpr int kSources = 10000;
constexpr int kProbes = 4096;

using Clock = std::chrono::steady_clock;

// A minimal measurement the repository can hold: the base class for the
// behaviour, the data-measurement face for lookups. It holds no data sets.
class BenchMeasurement : public ZDataSource, public ZData::IDataMeasurement
{
public:
    explicit BenchMeasurement(const ExperimentUID& id) { mIdentifier = id; }
    ~BenchMeasurement() override { RaiseFinalDeletedEvent(); }

    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::UserEnteredData; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool CanSetCustomUnit() override { return true; }
    bool CanChangeGenericType() override { return true; }
    bool CanChangeBaseUnit() override { return true; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    ZData::IDataSource* GetIDataSource() override { return this; }
    bool IsDiscreteData() override { return false; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return 1e-8; }

    bool HasData() override { return false; }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return ExperimentUID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override { return ExperimentUID(); }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum, unsigned int) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID&) override { return nullptr; }
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum) override { sets.clear(); }
    void GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum) override { ids.clear(); }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override { return 0; }

    // Forwarded to the base.
    ZDataToken GetDataToken() override { return ZDataSource::GetDataToken(); }
    ExperimentUID GetDataSourceEUID() override { return ZDataSource::GetDataSourceEUID(); }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override { return ZDataSource::GetGenericMeasurementType(); }
    bool IsUserCreated() override { return ZDataSource::IsUserCreated(); }
    bool GetVisible() override { return ZDataSource::GetVisible(); }
    void SetVisible(bool v) override { ZDataSource::SetVisible(v); }
    bool GetInternal() override { return ZDataSource::GetInternal(); }
    void SetInternal(bool v) override { ZDataSource::SetInternal(v); }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override { return ZDataSource::GetDefaultDataGroup(); }
    QString GetCustomGenericMeasurementTypeString() override { return ZDataSource::GetCustomGenericMeasurementTypeString(); }
    void SetCustomGenericMeasurementTypeString(const QString& t) override { ZDataSource::SetCustomGenericMeasurementTypeString(t); }
    QString GetQualifiedName(ZData::NamingConventionID::Enum c, ZData::NamingQualifierMask::Enum m) override
    {
        return ZDataSource::GetQualifiedName(c, m);
    }
    QString GetGenericName() override { return ZDataSource::GetGenericName(); }
    QString GetMeasurementName() override { return ZDataSource::GetMeasurementName(); }
    QString GetLongName() override { return ZDataSource::GetLongName(); }
    QString GetQualifiedLongName() override { return ZDataSource::GetQualifiedLongName(); }
    void SetLongName(const QString& n) override { ZDataSource::SetLongName(n); }
    QString GetShortName() override { return ZDataSource::GetShortName(); }
    QString GetQualifiedShortName() override { return ZDataSource::GetQualifiedShortName(); }
    void SetShortName(const QString& n) override { ZDataSource::SetShortName(n); }
    QString GetSymbolName() override { return ZDataSource::GetSymbolName(); }
    QString GetQualifiedSymbolName() override { return ZDataSource::GetQualifiedSymbolName(); }
    void SetSymbolName(const QString& n) override { ZDataSource::SetSymbolName(n); }
    void SetShowMeasurementSymbol(bool v) override { ZDataSource::SetShowMeasurementSymbol(v); }
    bool GetShowMeasurementSymbol() override { return ZDataSource::GetShowMeasurementSymbol(); }
    QString GetDataSourceNameQualifier() override { return ZDataSource::GetDataSourceNameQualifier(); }
    bool GetShowDataSourceNameQualifier() override { return ZDataSource::GetShowDataSourceNameQualifier(); }
    void SetShowDataSourceNameQualifier(bool v) override { ZDataSource::SetShowDataSourceNameQualifier(v); }
    ZData::NamingConventionID::Enum GetNamingConvention() override { return ZDataSource::GetNamingConvention(); }
    void SetNamingConvention(ZData::NamingConventionID::Enum c) override { ZDataSource::SetNamingConvention(c); }
    void SetShowUnits(bool v) override { ZDataSource::SetShowUnits(v); }
    bool GetShowUnits() override { return ZDataSource::GetShowUnits(); }
    QString GetDefaultUnitString() override { return ZDataSource::GetDefaultUnitString(); }
    ZData::UnitType::Enum GetBaseUnit() override { return ZDataSource::GetBaseUnit(); }
    ZData::UnitType::Enum GetDefaultUnit() override { return ZDataSource::GetDefaultUnit(); }
    void SetDefaultUnit(ZData::UnitType::Enum u) override { ZDataSource::SetDefaultUnit(u); }
    void SetCustomUnit(const QString& t, bool f) override { ZDataSource::SetCustomUnit(t, f); }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>& l) override { return ZDataSource::GetListOfValidUnits(l); }
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum t, ZData::UnitType::Enum u, bool d, bool f) override
    {
        ZDataSource::SetGenericTypeAndBaseUnit(t, u, d, f);
    }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum t, const QString& s, bool f) override
    {
        ZDataSource::SetGenericTypeAndCustomUnit(t, s, f);
    }
    void SetNumberFormatter(const ZNumberFormatter& f) override { ZDataSource::SetNumberFormatter(f); }
    ZNumberFormatter GetNumberFormatter() override { return ZDataSource::GetNumberFormatter(); }
    int AddMeasurementReference() override { return ZDataSource::AddMeasurementReference(); }
    int RemoveMeasurementReference() override { return ZDataSource::RemoveMeasurementReference(); }
    int GetMeasurementReferenceCount() override { return ZDataSource::GetMeasurementReferenceCount(); }
    double GetDefaultAccuracy() override { return ZDataSource::GetDefaultAccuracy(); }
    void SetDefaultAccuracy(double a) override { ZDataSource::SetDefaultAccuracy(a); }
    double GetMinimumTypicalValue() override { return ZDataSource::GetMinimumTypicalValue(); }
    void SetMinimumTypicalValue(double v) override { ZDataSource::SetMinimumTypicalValue(v); }
    double GetMaximumTypicalValue() override { return ZDataSource::GetMaximumTypicalValue(); }
    void SetMaximumTypicalValue(double v) override { ZDataSource::SetMaximumTypicalValue(v); }
    void ResetDefaults() override { ZDataSource::ResetDefaults(); }
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override { return ZDataSource::GetErrorUncertaintyType(); }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum t) override { ZDataSource::SetErrorUncertaintyType(t); }
    void SetMinimumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        ZDataSource::SetMinimumErrorUncertainty(v, t);
    }
    void SetMaximumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        ZDataSource::SetMaximumErrorUncertainty(v, t);
    }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return ZDataSource::GetMinimumErrorUncertainty(t); }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return ZDataSource::GetMaximumErrorUncertainty(t); }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override { return ZDataSource::GetMinimumErrorUncertaintyDataToken(); }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken& t) override { ZDataSource::SetMininumErrorUncertaintyDataToken(t); }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override { return ZDataSource::GetMaximumErrorUncertaintyDataToken(); }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken& t) override { ZDataSource::SetMaximumErrorUncertaintyDataToken(t); }
    void DefaultErrorValuesChanged() override { ZDataSource::DefaultErrorValuesChanged(); }
    ExperimentUID GetReplacedByDataSourceID() override { return ZDataSource::GetReplacedByDataSourceID(); }
    ExperimentUID GetReplacesDataSourceID() override { return ZDataSource::GetReplacesDataSourceID(); }
    bool GetUsePreferredColor() override { return ZDataSource::GetUsePreferredColor(); }
    void SetUsePreferredColor(bool u) override { ZDataSource::SetUsePreferredColor(u); }
    ZColor GetPreferredColor() override { return ZDataSource::GetPreferredColor(); }
    void SetPreferredColor(const ZColor& c) override { ZDataSource::SetPreferredColor(c); }
    void SetCustomColor(const ExperimentUID& id, const ZColor& c) override { ZDataSource::SetCustomColor(id, c); }

    // Raise operations fire on this face only when someone listens.
    void RaiseDataSourceTypeChangingEvent(ZData::ZDataSourceTypeChangingArgs& a) override { FireIfHeard(DataSourceTypeChangingEvent, a); }
    void RaiseSourceDeletedEvent(ZData::ZDataSourceDeletedEventArgs& a) override { FireIfHeard(DataSourceDeletedEvent, a); }
    void RaiseSourceUndeletedEvent(ZData::ZDataSourceUndeletedEventArgs& a) override { FireIfHeard(DataSourceUndeletedEvent, a); }
    void RaiseBaseUnitChangedEvent(ZData::ZUnitChangedEventArgs& a) override { FireIfHeard(BaseUnitChangedEvent, a); }
    void RaiseDefaultUnitChangedEvent(ZData::ZUnitChangedEventArgs& a) override { FireIfHeard(DefaultUnitChangedEvent, a); }
    void RaiseDefaultNumberFormatterEvent(ZData::ZNumberFormatterChangedEventArgs& a) override { FireIfHeard(NumberFormatterChangedEvent, a); }
    void RaiseNameChangedEvent(ZData::ZNameChangedEventArgs& a) override { FireIfHeard(NameChangedEvent, a); }
    void RaiseVisibilityChangedEvent(ZData::ZVisibilityChangedEventArgs& a) override { FireIfHeard(VisibilityChangedEvent, a); }
    void RaiseNamingConventionChangedEvent(ZData::ZNamingConventionEventArgs& a) override { FireIfHeard(NamingConventionChangedEvent, a); }
    void RaiseShowUnitsChangedEvent(ZData::ZMeasurementShowUnitsArgs& a) override { FireIfHeard(ShowUnitsChangedEvent, a); }
    void RaiseShowMeasurementChangedEvent(ZData::ZShowMeasurementSymbolArgs& a) override { FireIfHeard(ShowMeasurementSymbolChangedEvent, a); }
    void RaiseQualifierNameChangedEvent() override
    {
        if (QualifierNameChangedEvent.HasDelegates())
            QualifierNameChangedEvent.Fire(*this);
    }
    void RaiseDefaultErrorChangedEvent(ZData::ZErrorChangedEventArgs& a) override { FireIfHeard(DefaultErrorChangedEvent, a); }

private:
    template <class Event, class Args>
    void FireIfHeard(Event& event, Args& args)
    {
        if (event.HasDelegates())
            event.Fire(*this, args);
    }
};

struct UuidHasher
{
    std::size_t operator()(const QUuid& id) const { return qHash(id); }
};

// One repository of kSources measurements and the probe identifiers, built
// once for the whole run. It lives until the process ends.
struct LookupWorld
{
    ZDataRepository* repository = nullptr;
    std::vector<ExperimentUID> hits;
    std::vector<ExperimentUID> misses;
    std::vector<ZDataToken> tokens;
    QHash<ExperimentUID, ZDataSource*> qhash;
    std::unordered_map<QUuid, ZDataSource*, UuidHasher> stdMap;

    LookupWorld()
    {
        repository = new ZDataRepository();
        std::vector<ExperimentUID> ids;
        ids.reserve(kSources);
        for (int i = 0; i < kSources; ++i) {
            const ExperimentUID id(QUuid::createUuid());
            auto* source = new BenchMeasurement(id);
            repository->_AddDataSource(source);
            qhash.insert(id, source);
            stdMap.emplace(id, source);
            ids.push_back(id);
        }
        std::mt19937 random(20261217);
        std::uniform_int_distribution<int> pick(0, kSources - 1);
        for (int i = 0; i < kProbes; ++i) {
            const ExperimentUID id = ids[std::size_t(pick(random))];
            hits.push_back(id);
            misses.push_back(ExperimentUID(QUuid::createUuid()));
            tokens.push_back(ZDataToken(id, ExperimentUID(QUuid::createUuid()),
                                        ZData::DataSourceType::UserEnteredData, ZData::UnitType::NoUnit));
        }
    }
};

LookupWorld& World()
{
    static LookupWorld* world = new LookupWorld();
    return *world;
}

// The list walk a repository without an index would do.
ZData::IDataSource* WalkList(const QList<ZDataSource*>& list, const ExperimentUID& id)
{
    for (ZDataSource* source : list)
        if (source->GetDataSourceEUID() == id)
            return source->IsDeleted() ? nullptr : source->GetIDataSource();
    return nullptr;
}

void BM_RepositoryGetDataSourceHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataSource(world.hits[i]));
        i = (i + 1) % world.hits.size();
    }
}

void BM_RepositoryGetDataSourceMiss(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataSource(world.misses[i]));
        i = (i + 1) % world.misses.size();
    }
}

void BM_RepositoryGetDataFromToken(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataFromToken(world.tokens[i]));
        i = (i + 1) % world.tokens.size();
    }
}

void BM_BaselineListWalkHit(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkList(list, world.hits[i]));
        i = (i + 1) % world.hits.size();
    }
}

void BM_BaselineListWalkMiss(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkList(list, world.misses[i]));
        i = (i + 1) % world.misses.size();
    }
}

void BM_BaselineQHashHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.qhash.value(world.hits[i], nullptr));
        i = (i + 1) % world.hits.size();
    }
}

void BM_BaselineUnorderedMapHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = world.stdMap.find(world.hits[i]);
        benchmark::DoNotOptimize(found == world.stdMap.end() ? nullptr : found->second);
        i = (i + 1) % world.hits.size();
    }
}

// All probes through the repository, the list walk and a QHash, timed in
// the same iteration.
void BM_LookupRatios(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    double repositorySeconds = 0;
    double walkSeconds = 0;
    double qhashSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(world.repository->GetDataSource(id));
        auto t1 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(WalkList(list, id));
        auto t2 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(world.qhash.value(id, nullptr));
        auto t3 = Clock::now();
        repositorySeconds += std::chrono::duration<double>(t1 - t0).count();
        walkSeconds += std::chrono::duration<double>(t2 - t1).count();
        qhashSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double lookups = double(state.iterations()) * double(world.hits.size());
    state.counters["repository_ns"] = lookups > 0 ? 1e9 * repositorySeconds / lookups : 0.0;
    state.counters["walk_ns"] = lookups > 0 ? 1e9 * walkSeconds / lookups : 0.0;
    state.counters["qhash_ns"] = lookups > 0 ? 1e9 * qhashSeconds / lookups : 0.0;
    state.counters["walk_over_repository"] = repositorySeconds > 0 ? walkSeconds / repositorySeconds : 0.0;
    state.counters["repository_over_qhash"] = qhashSeconds > 0 ? repositorySeconds / qhashSeconds : 0.0;
}

} // namespace RepositoryLookupBenchNs

BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataSourceHit);
BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataSourceMiss);
BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataFromToken);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineListWalkHit);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineListWalkMiss);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineQHashHit);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineUnorderedMapHit);
BENCHMARK(RepositoryLookupBenchNs::BM_LookupRatios)->Unit(benchmark::kMillisecond);
