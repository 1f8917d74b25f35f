#include "datarepository/doubles/TestRepository.h"

#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"

bool TestRepository::IsResetting() const
{
    return Internals().mResetting;
}

void TestRepository::SetResetting(bool resetting)
{
    Internals().mResetting = resetting;
}

void TestRepository::SetRecordingMode(ZData::RecordingMode::Enum mode)
{
    Internals().runs.mRecordingMode = mode;
}

ZData::RecordingMode::Enum TestRepository::GetRecordingModeMember() const
{
    return Internals().runs.mRecordingMode;
}

void TestRepository::SetReplayChanging(bool changing)
{
    Internals().runs.mReplayChanging = changing;
}

void TestRepository::SetCollectionKind(CollectionKind::Enum kind)
{
    Internals().runs.mCollectionKind = kind;
}

TestRepository::CollectionKind::Enum TestRepository::GetCollectionKind() const
{
    return Internals().runs.mCollectionKind;
}

void TestRepository::SetRunGroupID(const ExperimentUID& run)
{
    Internals().runs.mRunGroupID = run;
}

ExperimentUID TestRepository::GetRunGroupID() const
{
    return Internals().runs.mRunGroupID;
}

ExperimentUID TestRepository::GetCurrentTrialID() const
{
    return Internals().runs.mCurrentTrialID;
}

bool TestRepository::IsOverflowReported() const
{
    return Internals().mOverflowReported;
}

bool TestRepository::GetAutoReferenceSensorMeasurements() const
{
    return Internals().registry.mAutoReferenceSensorMeasurements;
}

const QHash<ExperimentUID, ZDataSource*>& TestRepository::GetSourceIndex() const
{
    return Internals().registry.mSourceIndex;
}

const QList<ZDataSource*>& TestRepository::GetReleasedIndependentMeasurements() const
{
    return Internals().registry.mReleasedIndependentMeasurements;
}

ZTimer& TestRepository::GetGarbageCollectionTimer()
{
    return Internals().mGarbageCollectionTimer;
}

ZTimer& TestRepository::GetRepositoryTaskTimer()
{
    return Internals().mRepositoryTaskTimer;
}

ZDataSource*& TestRepository::MasterMember(Master which)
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
