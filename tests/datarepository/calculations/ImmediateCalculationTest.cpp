#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/calculations/ZImmediateCalculation.h"
#include "datarepository/doubles/TestCalculationExpression.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ImmediateCalculationTestNs {

class ImmediateCalculationTest : public ::testing::Test
{
protected:
    double Value()
    {
        ZDataValue value;
        mSource.GetDataValue(value);
        return value.GetNumber();
    }
    void Attach(TestCalculationExpression& expression, double value)
    {
        expression.mImmediate = true;
        expression.mImmediateValue = ZDataValue(value);
        mSource.SetCalculationExpression(&expression, true, false);
    }

    ZImmediateCalculation mSource { ExperimentUID(QUuid::createUuid()) };
    TestCalculationExpression mExpression;
};

TEST_F(ImmediateCalculationTest, IsACalculatedConstantNobodyWrites)
{
    EXPECT_EQ(mSource.GetDataSourceType(), ZData::DataSourceType::ImmediateCalculation);
    EXPECT_EQ(mSource.GetDataSourceCategory(), 0);
    EXPECT_EQ(mSource.GetDataType(), ZData::DataType::Numbers);
    EXPECT_FALSE(mSource.DataSetsTrackRuns());
    Attach(mExpression, 5.0);
    LvTest::ZEventSpy values(mSource.DataValueChangedEvent);

    ZData::ISingleValueDataSource& face = mSource;
    EXPECT_EQ(face.SetDataValue(ZDataValue(7.0)), ZData::DataError::DataIsReadOnly);
    EXPECT_EQ(face.SetDataValueInDefaultUnit(ZDataValue(7.0)), ZData::DataError::DataIsReadOnly);
    EXPECT_EQ(face.SetDataValueInSpecifiedUnit(ZDataValue(7.0), mSource.GetBaseUnit()),
        ZData::DataError::DataIsReadOnly);
    EXPECT_DOUBLE_EQ(Value(), 5.0);
    EXPECT_TRUE(values.IsEmpty());
}

TEST_F(ImmediateCalculationTest, FollowsTheValueItsExpressionAnnounces)
{
    mExpression.mHintDecimals = 4;
    LvTest::ZEventSpy values(mSource.DataValueChangedEvent);
    LvTest::ZEventSpy formats(mSource.NumberFormatterChangedEvent);
    Attach(mExpression, 2.5);
    EXPECT_DOUBLE_EQ(Value(), 2.5);
    EXPECT_EQ(values.Count(), 1);
    // The hint lands in the formatter without an event.
    EXPECT_EQ(mSource.GetNumberFormatter().GetFixedPrecision(), 4);
    EXPECT_TRUE(formats.IsEmpty());

    mExpression.RaiseImmediateValueChanged(ZDataValue(2.5), ZDataValue(3.75));
    EXPECT_DOUBLE_EQ(Value(), 3.75);
    EXPECT_EQ(values.Count(), 2);
    // A value that is no number leaves the last one.
    mExpression.RaiseImmediateValueChanged(
        ZDataValue(3.75), ZDataValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(Value(), 3.75);
    EXPECT_EQ(values.Count(), 2);
}

TEST_F(ImmediateCalculationTest, AttachingAndDetachingAnnounceTheExpression)
{
    ZData::ICommonCalculationSource& calculation = mSource;
    LvTest::ZEventSpy expressions(calculation.CalculationExpressionChangedEvent);
    LvTest::ZEventSpy changes(mSource.ImmediateCalculationChangedEvent);
    LvTest::ZEventSpy values(mSource.DataValueChangedEvent);

    Attach(mExpression, 1.0);
    Attach(mExpression, 1.0); // the same value again: no value event, one subscription
    EXPECT_EQ(mExpression.ImmediateValueChangedEvent.GetDelegateCount(), 1);
    EXPECT_EQ(values.Count(), 1);
    EXPECT_EQ(expressions.Count(), 2);
    EXPECT_EQ(changes.Count(), 2);

    TestCalculationExpression other;
    other.mImmediate = true;
    other.mImmediateValue = ZDataValue(std::nan(""));
    mSource.SetCalculationExpression(&other, true, true);
    EXPECT_EQ(mExpression.ImmediateValueChangedEvent.GetDelegateCount(), 0);
    EXPECT_DOUBLE_EQ(Value(), 1.0);

    mSource.SetCalculationExpression(nullptr, true, false);
    EXPECT_EQ(other.ImmediateValueChangedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(mSource.GetCalculationExpression(), nullptr);
    EXPECT_DOUBLE_EQ(Value(), 1.0);
    EXPECT_EQ(expressions.Count(), 4);
    EXPECT_EQ(changes.Count(), 4);

    LvTest::ZEventSpy texts(calculation.ExpressionTextChangedEvent);
    mSource.NotifyExpressionTextChanged();
    EXPECT_EQ(texts.Count(), 1);
    // Without a repository that knows the source, a morphing notice does nothing.
    LvTest::ZEventSpy morphs(mSource.DataSourceTypeChangingEvent);
    mSource.NotifyCalculationMorphing(QUuid::createUuid(), false);
    EXPECT_TRUE(morphs.IsEmpty());
}

TEST_F(ImmediateCalculationTest, DestructionLeavesNoSubscriptionAndSavedValueOpens)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    {
        ZImmediateCalculation source(ExperimentUID(QUuid::createUuid()));
        mExpression.mImmediate = true;
        mExpression.mImmediateValue = ZDataValue(6.5);
        source.SetCalculationExpression(&mExpression, true, false);
        source.Save(element);
    }
    EXPECT_EQ(mExpression.ImmediateValueChangedEvent.GetDelegateCount(), 0);

    ZImmediateCalculation opened;
    opened.Open(element);
    ZDataValue value;
    opened.GetDataValue(value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 6.5);
    mExpression.mImmediateValue = ZDataValue(8.0);
    opened.SetCalculationExpression(&mExpression, true, true);
    opened.GetDataValue(value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 8.0);
}

} // namespace ImmediateCalculationTestNs
