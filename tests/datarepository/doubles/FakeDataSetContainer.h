#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataSetContainer.h"

#include <QList>

// An owner for data sets under test: every answer is a field the test sets,
// and every notice the set sends back is counted or recorded.
class FakeDataSetContainer final : public IDataSetContainer
{
public:
    ZDataToken _GetDataToken() override { return mToken; }
    ExperimentUID _GetDataSourceEUID() override { return mSourceID; }
    double _GetRegularInterval() override { return mRegularInterval; }
    bool _IsStartValueOnInterval(const ExperimentUID& dataSetID) override
    {
        mStartValueOnIntervalAskedFor = dataSetID;
        return mStartValueOnInterval;
    }
    bool _GetSensorTimingFlag() override { return mSensorTiming; }
    SamplingRate _GetSampleRate(const ExperimentUID& dataSetID) override
    {
        mSampleRateAskedFor = dataSetID;
        return mSampleRate;
    }
    ZNumberFormatter _GetNumberFormatter() override { return mFormatter; }
    ZData::DataParameter::DataGroup::Enum _GetDefaultDataGroup() override { return mDefaultGroup; }
    ZData::IDataMeasurement* _GetDataMeasurement() override { return mMeasurement; }
    void _NotifyStorageOverflow() override { ++mOverflowCount; }
    void _NotifyDataReadFilterChanged(const ExperimentUID& dataSetID) override
    {
        mFilterChangedIDs.append(dataSetID);
    }
    bool _IsCollectingManually() override { return mCollectingManually; }
    bool _IsSwitchingFromPreStartMode() override { return mSwitchingFromPreStart; }
    void _NotifyReceivedStopTime() override { ++mStopTimeNotices; }
    bool _GetUsePreferredColor() override { return mUsePreferredColor; }
    ZColor _GetNewDataSetColor() override { return mPreferredColor; }

    // Answers.
    ZDataToken mToken;
    ExperimentUID mSourceID;
    double mRegularInterval = 0.0;
    bool mStartValueOnInterval = false;
    bool mSensorTiming = false;
    SamplingRate mSampleRate;
    ZNumberFormatter mFormatter;
    ZData::DataParameter::DataGroup::Enum mDefaultGroup = ZData::DataParameter::DataGroup::Run;
    ZData::IDataMeasurement* mMeasurement = nullptr;
    bool mCollectingManually = false;
    bool mSwitchingFromPreStart = false;
    bool mUsePreferredColor = false;
    ZColor mPreferredColor;

    // Notices and questions received.
    int mOverflowCount = 0;
    int mStopTimeNotices = 0;
    QList<ExperimentUID> mFilterChangedIDs;
    ExperimentUID mStartValueOnIntervalAskedFor;
    ExperimentUID mSampleRateAskedFor;
};
