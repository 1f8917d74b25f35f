#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"

#include <QMap>

// A parameter source's value side in memory: run and trial values by
// number, as numbers and text, and the entries the adapters report. A
// number without a value answers NoDataConnection; a refused value can be
// scripted with its code.
class FakeParameterAccess final : public ZData::IDataParameterReferenceMeasurementAccess
{
public:
    ExperimentUID GetDataSourceID() const override { return mSourceID; }
    ZDataToken GetMeasurementToken() const override { return mToken; }
    ZData::IDataMeasurement* GetDataMeasurement() const override { return mMeasurement; }
    ZData::IDataInfo* GetRunDataInfo(unsigned int run) const override { return mRunInfos.value(run); }
    ZData::IDataInfo* GetTrialDataInfo(unsigned int trial) const override { return mTrialInfos.value(trial); }
    ZData::DataError::Enum GetValueForRun(unsigned int run, ZDataValue& value) const override
    {
        return Read(mRunValues, run, value);
    }
    ZData::DataError::Enum GetValueForRun(unsigned int run, ZStringValue& value) const override
    {
        return ReadText(mRunValues, run, value);
    }
    ZData::DataError::Enum GetValueForTrial(unsigned int trial, ZDataValue& value) const override
    {
        return Read(mTrialValues, trial, value);
    }
    ZData::DataError::Enum GetValueForTrial(unsigned int trial, ZStringValue& value) const override
    {
        return ReadText(mTrialValues, trial, value);
    }

    ExperimentUID mSourceID;
    ZDataToken mToken;
    ZData::IDataMeasurement* mMeasurement = nullptr;
    QMap<unsigned int, double> mRunValues;
    QMap<unsigned int, double> mTrialValues;
    QMap<unsigned int, ZData::IDataInfo*> mRunInfos;
    QMap<unsigned int, ZData::IDataInfo*> mTrialInfos;
    // Answered by every read when not NoError.
    ZData::DataError::Enum mRefusal = ZData::DataError::NoError;
    mutable int mReads = 0;

private:
    ZData::DataError::Enum Read(
        const QMap<unsigned int, double>& values, unsigned int number, ZDataValue& value) const
    {
        ++mReads;
        if (mRefusal != ZData::DataError::NoError)
            return mRefusal;
        if (!values.contains(number))
            return ZData::DataError::NoDataConnection;
        value = ZDataValue(values.value(number));
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum ReadText(
        const QMap<unsigned int, double>& values, unsigned int number, ZStringValue& value) const
    {
        ++mReads;
        if (mRefusal != ZData::DataError::NoError)
            return mRefusal;
        if (!values.contains(number))
            return ZData::DataError::NoDataConnection;
        value = ZStringValue(QString::number(values.value(number)));
        return ZData::DataError::NoError;
    }
};
