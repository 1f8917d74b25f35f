#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/doubles/FakeDataInfo.h"
#include "datarepository/doubles/FakeParameterAccess.h"
#include "datarepository/doubles/TestChainAdapters.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>

namespace ParameterAdapterTestNs {

class ParameterAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mAccess.mRunValues = { { 3, 2.5 }, { 4, 7.0 } };
        mAccess.mTrialValues = { { 1, 40.0 } };
    }
    FakeParameterAccess mAccess;
};

TEST_F(ParameterAdapterTest, RunAndTrialAdaptersShowOnePointWhateverTheIndex)
{
    ZDataParameterMeasurementRunAdapter run(&mAccess, 3);
    ZDataParameterMeasurementTrialAdapter trial(&mAccess, 1);
    EXPECT_EQ(run.GetDataSize(), 1u);
    EXPECT_EQ(run.GetNonPreviewDataSize(), 1u);

    for (unsigned int index : { 0u, 5u }) {
        ZDataValue value;
        EXPECT_EQ(run.GetDataAtIndex(index, value), ZData::DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);
        EXPECT_EQ(trial.GetDataAtIndex(index, value), ZData::DataError::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
    }
    ZStringValue text;
    EXPECT_EQ(run.GetDataAtIndex(9, text), ZData::DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("2.5"));

    ZDataValue current, evaluated;
    EXPECT_EQ(run.GetCurrentDataValue(current), ZData::DataError::NoError);
    EXPECT_EQ(run.EvaluateAt(ZDataValue(123.0), evaluated), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 2.5);
    EXPECT_DOUBLE_EQ(evaluated.GetNumber(), 2.5);

    // Nothing is cached: the next read shows the new value.
    mAccess.mRunValues[3] = 9.0;
    EXPECT_EQ(run.GetDataAtIndex(0, current), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 9.0);
}

TEST_F(ParameterAdapterTest, RangeReadsRepeatTheValue)
{
    ZDataParameterMeasurementRunAdapter run(&mAccess, 4);
    struct Case
    {
        unsigned int count;
        int expectedSize;
    };
    for (const Case& c : { Case { 3, 3 }, Case { 0, 0 } }) {
        SCOPED_TRACE(c.count);
        QVector<ZDataValue> values;
        unsigned int count = c.count;
        EXPECT_EQ(run.GetDataRangeAtIndex(17, count, values), ZData::DataError::NoError);
        EXPECT_EQ(count, c.count);
        ASSERT_EQ(values.size(), c.expectedSize);
        for (const ZDataValue& v : values)
            EXPECT_DOUBLE_EQ(v.GetNumber(), 7.0);
    }

    // A refused read passes its code on and appends nothing.
    mAccess.mRefusal = ZData::DataError::InvalidValue;
    QVector<ZDataValue> values;
    unsigned int count = 2;
    EXPECT_EQ(run.GetDataRangeAtIndex(0, count, values), ZData::DataError::InvalidValue);
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(ParameterAdapterTest, IndependentValueReadsGiveIndexZero)
{
    ZDataParameterMeasurementTrialAdapter trial(&mAccess, 1);
    unsigned int index = 77;
    ZDataValue value;
    EXPECT_EQ(trial.GetDataByIndependentVar(ZDataValue(5.0), index, value), ZData::DataError::NoError);
    EXPECT_EQ(index, 0u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
    index = 77;
    ZStringValue text;
    EXPECT_EQ(trial.GetDataByIndependentVar(ZDataValue(5.0), index, text), ZData::DataError::NoError);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(text.GetText(), QStringLiteral("40"));
}

TEST_F(ParameterAdapterTest, InfoComesFromTheAccessByRunOrTrial)
{
    FakeDataInfo runInfo, trialInfo;
    mAccess.mRunInfos[3] = &runInfo;
    mAccess.mTrialInfos[3] = &trialInfo;
    ZDataParameterMeasurementRunAdapter run(&mAccess, 3);
    ZDataParameterMeasurementTrialAdapter trial(&mAccess, 3);
    EXPECT_EQ(run.GetDataInfo(), &runInfo);
    EXPECT_EQ(trial.GetDataInfo(), &trialInfo);
}

TEST_F(ParameterAdapterTest, EditsAreRefused)
{
    ZDataParameterMeasurementRunAdapter run(&mAccess, 3);
    const ZDataValue x(1.0), y(2.0);
    const ZStringValue text(QStringLiteral("2"));
    ExperimentUID id;
    const std::function<ZData::DataError::Enum()> invalid[] = {
        [&] { return run.SetDataAtIndex(0, x, y); },
        [&] { return run.SetDataAtIndex(0, x, text); },
        [&] { return run.AppendDataValue(x, y); },
        [&] { return run.AppendDataValue(x, text); },
        [&] { return run.InsertDataAtIndex(0, x, y); },
        [&] { return run.InsertDataAtIndex(0, x, text); },
        [&] { return run.InsertDataRangeAtIndex(0, { x }, { y }); },
        [&] { return run.ModifyDataAtIndex(0, x, y); },
        [&] { return run.ModifyDataAtIndex(0, x, text); },
        [&] { return run.ClearDataAtIndex(0); },
        [&] { return run.DeleteDataAtIndex(0); },
        [&] { return run.ExcludeDataRange(id, 0, 0); },
        [&] { return run.IncludeDataRange(id, 0, 0); },
        [&] { return run.ReverseIncludeExcludeTransaction(id); },
    };
    for (const auto& edit : invalid)
        EXPECT_EQ(edit(), ZData::DataError::InvalidOperation);
    EXPECT_EQ(run.ClearAllData(), ZData::DataError::NoDataConnection);
    EXPECT_EQ(run.AppendDataRange({ x }, { y }), ZData::DataError::NoDataConnection);

    ZDataValue value;
    EXPECT_EQ(run.GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);
}

TEST_F(ParameterAdapterTest, WithoutAccessReadsAnswerNoDataConnection)
{
    ZDataParameterMeasurementRunAdapter disconnected(&mAccess, 3);
    disconnected.DisconnectFromDataSet();
    ZDataParameterMeasurementTrialAdapter empty;

    for (ZDataParameterNumberAdapter* adapter : { static_cast<ZDataParameterNumberAdapter*>(&disconnected),
             static_cast<ZDataParameterNumberAdapter*>(&empty) }) {
        ZDataValue value;
        ZStringValue text;
        unsigned int index = 4;
        unsigned int count = 2;
        QVector<ZDataValue> values;
        EXPECT_EQ(adapter->GetDataAtIndex(0, value), ZData::DataError::NoDataConnection);
        EXPECT_EQ(adapter->GetDataAtIndex(0, text), ZData::DataError::NoDataConnection);
        EXPECT_EQ(adapter->GetDataRangeAtIndex(0, count, values), ZData::DataError::NoDataConnection);
        EXPECT_EQ(adapter->GetDataByIndependentVar(ZDataValue(0.0), index, value),
            ZData::DataError::NoDataConnection);
        EXPECT_EQ(index, 4u);
        EXPECT_EQ(adapter->GetDataInfo(), nullptr);
        EXPECT_EQ(adapter->GetDataSize(), 1u);
    }
    // Initialize connects an adapter built empty.
    empty.Initialize(&mAccess, 1);
    ZDataValue value;
    EXPECT_EQ(empty.GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
}

TEST_F(ParameterAdapterTest, DescribesItselfAsADataSetRootAndSavesItsRank)
{
    ZDataParameterMeasurementRunAdapter run(&mAccess, 3);
    EXPECT_EQ(run.GetAdapterType(), ZData::DataAdapterType::DataSet);
    const ZAdapterToken token = run.GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), ZAdapterToken::Operation::None);
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::DataSet);
    EXPECT_EQ(token.GetCode(), 0);
    EXPECT_EQ(run.CopyAdapter(), nullptr);
    EXPECT_TRUE(run.IsRemovable());
    EXPECT_TRUE(run.PreservesDataInterval());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    run.Save(element);
    EXPECT_EQ(element.attribute(QLatin1String(ZDataAdapter::RankAttribute)), QStringLiteral("0"));
}

TEST_F(ParameterAdapterTest, TakesNoUpstreamLinkAndDetachesItsDownstreamOne)
{
    ZDataParameterMeasurementRunAdapter run(&mAccess, 3);
    TestShiftAdapter upstream(QStringLiteral("up"), 0);
    run.AddUpstreamAdapter(&upstream);
    EXPECT_EQ(run.GetUpstreamAdapter(), nullptr);

    TestShiftAdapter shift(QStringLiteral("shift"), 5, 1.0);
    run.AddDownstreamAdapter(&shift);
    ASSERT_EQ(shift.GetUpstreamAdapter(), &run);
    ZDataValue value;
    EXPECT_EQ(shift.GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.5);

    run.RemoveAdapter();
    EXPECT_EQ(shift.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(run.GetDownstreamAdapter(), nullptr);
}

} // namespace ParameterAdapterTestNs
