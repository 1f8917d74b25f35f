#pragma once

#include "base/application/ExperimentUID.h"
#include "base/timers/ZTimer.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/timing/SurrogateTimeSync.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class ZDataBundle;
class ZDataSource;

namespace ZCalculationSupport {
class ICalculationServices;
}

// The state of the data repository, in the parts its files work on. Only
// the repository's own files (and test doubles that set up a state) include
// this header; everyone else uses the repository's operations.
class ZDataRepositoryPrivate
{
public:
    // Every source, live or deleted, in registration order, and the masters.
    struct Registry
    {
        QList<ZDataSource*> mDataSources;
        // Every listed source with a non-null identifier, live or deleted.
        QHash<ExperimentUID, ZDataSource*> mSourceIndex;
        // The master sources: owned through the list, null while absent.
        ZDataSource* mMasterWavelengthMeasurement = nullptr;
        ZDataSource* mMasterIndexMeasurement = nullptr;
        ZDataSource* mMasterTimeMeasurement = nullptr;
        ZDataSource* mMasterDateTimeMeasurement = nullptr;
        ZDataSource* mDataTimer = nullptr;
        // Proxies taken out of the list, destroyed by the next collection.
        QList<ZDataSource*> mReleasedIndependentMeasurements;
        bool mAutoReferenceSensorMeasurements = false;
    };

    // The default names and name formats the application sets.
    struct DefaultNames
    {
        QString mSenseAndControlGroupName = QStringLiteral("!SenseAndControl!");
        QString mIndexGroupName = QStringLiteral("!Index!");
        QString mFrequencyGroupName = QStringLiteral("!Frequency!");
        QString mClockGroupName = QStringLiteral("!Clock");
        QString mUserEnteredDataGroupName = QStringLiteral("!User Entered Data!");
        QString mCalculationsGroupName = QStringLiteral("!Calculations!");
        QString mExperimentConstantsGroupName = QStringLiteral("!Experiment Constants!");
        QString mVideoGroupName = QStringLiteral("!Video!");
        QString mUnnamedDefaultName;
        QString mPreviewDataSetName = QStringLiteral("!PreviewDataSet!");
        QString mCrossRunName = QStringLiteral("!CrossRun!");
        QString mCrossRunStandardDeviationName = QStringLiteral("!CrossRunStandardDeviation!");
        QString mVideoAnalysisGroupName = QStringLiteral("!Video Analysis!");
        QString mHistogramGroupName = QStringLiteral("!Histogram!");
        QString mBinsNameFormat = QStringLiteral("!%1 Bins!");
        QString mCountsNameFormat = QStringLiteral("!%1 Counts!");
        QString mFFTNameFormat = QStringLiteral("!FFT %1!");
        QString mFrequencyNameFormat = QStringLiteral("!%1 Frequency!");
        QString mUserClockTimeNameFormat = QStringLiteral("!UserClockTime %1!");
        QString mPredictionSetNameFormat = QStringLiteral("!Prediction Set #%1!");
        // Prediction data sets made so far.
        unsigned int mPredictionCounter = 0;
        QString mPreparingDataText = QStringLiteral("!Preparing Data!");
        ZData::UnitFormat::Enum mUnitFormatForDefaultUnits = ZData::UnitFormat::Enum(-1);
    };

    // Runs, trials, replay and the collection state.
    struct Runs
    {
        ZData::RecordingMode::Enum mRecordingMode = ZData::RecordingMode::None;
        bool mReplayChanging = false;
        // The run being recorded or replayed (null when none), what the
        // collection is busy with, and the trial that new runs join.
        ExperimentUID mRunGroupID;
        ZDataRepository::CollectionKind::Enum mCollectionKind = ZDataRepository::CollectionKind::None;
        ExperimentUID mCurrentTrialID;
        ZData::RecordingMode::Enum mPreviousRecordingMode = ZData::RecordingMode::None;
        double mCountdownTime = 0.0;
        bool mCountdownOn = false;
        ZData::DataParameter::DataGroup::Enum mCollectionDataGroup = ZData::DataParameter::DataGroup::Run;
        double mStopTime = ZData::MaxTimeValue;
        QVector<ZDataAddress> mManualSamplingTargets;
        // The substitute replay clock while remote run data is collected.
        std::unique_ptr<SurrogateTimeSync> mSurrogateTimeSync;
    };

    // The bundles handed out and the released ones awaiting deletion.
    struct Bundles
    {
        QMap<ExperimentUID, ZDataBundle*> mBundles;
        QList<ZDataBundle*> mReleasedBundles;
    };

    // What one Save pass wrote and what the last Open left out.
    struct SaveOpen
    {
        // The sources written in the current Save pass (a set); empty between passes.
        QHash<ZDataSource*, bool> mWrittenThisPass;
        QList<QString> mOpenProblems;
    };

    Registry registry;
    DefaultNames names;
    Runs runs;
    Bundles bundles;
    SaveOpen saveOpen;

    bool mStarted = false;
    // Set while Reset or Shutdown runs; the channel-identifier passes skip then.
    bool mResetting = false;
    QList<ZDataRepository::RegisteredSystemConstant> mRegisteredSystemConstants;
    ZTimer mRepositoryTaskTimer { TimerRepeat::Repeating };
    bool mOverflowReported = false;
    ZTimer mGarbageCollectionTimer { TimerRepeat::Repeating };
    // Not owned; null until registered. The repository never calls it itself.
    ZCalculationSupport::ICalculationServices* mCalculationServices = nullptr;
};
