#pragma once

#include "base/timers/ZTimer.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataSource.h"
#include "interface/doubles/FakeHub.h"

#include <QHash>
#include <QList>

#include <memory>

// The repository with its protected state opened up for tests: sources and
// masters are installed directly, the way the kinds' own issues will later
// create them.
class TestRepository : public ZDataRepository
{
public:
    enum class Master { Time, DateTime, Index, Wavelength, DataTimer };

    // Appends the source to the list; false (the caller keeps the object)
    // when the list refuses it.
    bool Install(ZDataSource* source) { return AppendSource(source); }
    // Appends the source and makes it the given master; a master the
    // repository made itself (started repositories have them) is destroyed
    // first, without events.
    bool InstallMaster(Master which, ZDataSource* source)
    {
        if (!AppendSource(source))
            return false;
        if (ZDataSource* previous = MasterMember(which)) {
            TakeSource(previous);
            delete previous;
        }
        MasterMember(which) = source;
        return true;
    }
    ZDataSource* GetMaster(Master which) { return MasterMember(which); }

    bool IsResetting() const;
    void SetResetting(bool resetting);
    void SetRecordingMode(ZData::RecordingMode::Enum mode);
    ZData::RecordingMode::Enum GetRecordingModeMember() const;
    void SetReplayChanging(bool changing);
    void SetCollectionKind(CollectionKind::Enum kind);
    CollectionKind::Enum GetCollectionKind() const;
    void SetRunGroupID(const ExperimentUID& run);
    ExperimentUID GetRunGroupID() const;
    ExperimentUID GetCurrentTrialID() const;
    bool IsOverflowReported() const;
    bool GetAutoReferenceSensorMeasurements() const;
    const QHash<ExperimentUID, ZDataSource*>& GetSourceIndex() const;
    const QList<ZDataSource*>& GetReleasedIndependentMeasurements() const;
    ZTimer& GetGarbageCollectionTimer();
    ZTimer& GetRepositoryTaskTimer();

    using ZDataRepository::AppendSource;
    using ZDataRepository::FaceAs;
    using ZDataRepository::FaceOf;
    using ZDataRepository::IndependentMasters;
    using ZDataRepository::LiveSensorMeasurements;
    using ZDataRepository::MasterToken;
    using ZDataRepository::RaiseDataSourceAdded;
    using ZDataRepository::RaiseDataSourceRecovered;
    using ZDataRepository::RaiseDataSourceRemoved;
    using ZDataRepository::TakeSource;
    using ZDataRepository::TimeMasters;

private:
    ZDataSource*& MasterMember(Master which);
};

// The surroundings most repository tests need, for the life of one test: a
// fake hub installed as the process-wide hub (unless asked not to), the
// parameter manager started, and a TestRepository constructed (not started:
// a test calls Startup when it wants the started state). Destroys the
// repository first, then stops the manager; the hub uninstalls itself.
class RepositoryTestScope
{
public:
    explicit RepositoryTestScope(bool installHub = true)
    {
        if (installHub)
            mHub.Install();
        ZDataParameterManager::Start();
        mRepository = std::make_unique<TestRepository>();
    }
    ~RepositoryTestScope()
    {
        mRepository.reset();
        ZDataParameterManager::Stop();
    }

    RepositoryTestScope(const RepositoryTestScope&) = delete;
    RepositoryTestScope& operator=(const RepositoryTestScope&) = delete;

    TestRepository& Repository() { return *mRepository; }
    FakeHub& Hub() { return mHub; }
    // Destroys the repository early (to test what its destruction does).
    void DestroyRepository() { mRepository.reset(); }

private:
    FakeHub mHub;
    std::unique_ptr<TestRepository> mRepository;
};
