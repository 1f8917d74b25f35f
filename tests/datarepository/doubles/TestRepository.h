#pragma once

#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataSource.h"
#include "interface/doubles/FakeHub.h"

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

    bool IsResetting() const { return Internals().mResetting; }
    void SetResetting(bool resetting) { Internals().mResetting = resetting; }
    void SetRecordingMode(ZData::RecordingMode::Enum mode) { Internals().runs.mRecordingMode = mode; }
    ZData::RecordingMode::Enum GetRecordingModeMember() const { return Internals().runs.mRecordingMode; }
    void SetReplayChanging(bool changing) { Internals().runs.mReplayChanging = changing; }
    void SetCollectionKind(CollectionKind::Enum kind) { Internals().runs.mCollectionKind = kind; }
    CollectionKind::Enum GetCollectionKind() const { return Internals().runs.mCollectionKind; }
    void SetRunGroupID(const ExperimentUID& run) { Internals().runs.mRunGroupID = run; }
    ExperimentUID GetRunGroupID() const { return Internals().runs.mRunGroupID; }
    ExperimentUID GetCurrentTrialID() const { return Internals().runs.mCurrentTrialID; }
    bool IsOverflowReported() const { return Internals().mOverflowReported; }
    bool GetAutoReferenceSensorMeasurements() const
    {
        return Internals().registry.mAutoReferenceSensorMeasurements;
    }
    const QHash<ExperimentUID, ZDataSource*>& GetSourceIndex() const
    {
        return Internals().registry.mSourceIndex;
    }
    const QList<ZDataSource*>& GetReleasedIndependentMeasurements() const
    {
        return Internals().registry.mReleasedIndependentMeasurements;
    }
    ZTimer& GetGarbageCollectionTimer() { return Internals().mGarbageCollectionTimer; }
    ZTimer& GetRepositoryTaskTimer() { return Internals().mRepositoryTaskTimer; }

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
    ZDataSource*& MasterMember(Master which)
    {
        switch (which) {
        case Master::Time:
            return Internals().registry.mMasterTimeMeasurement;
        case Master::DateTime:
            return Internals().registry.mMasterDateTimeMeasurement;
        case Master::Index:
            return Internals().registry.mMasterIndexMeasurement;
        case Master::Wavelength:
            return Internals().registry.mMasterWavelengthMeasurement;
        case Master::DataTimer:
            break;
        }
        return Internals().registry.mDataTimer;
    }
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
