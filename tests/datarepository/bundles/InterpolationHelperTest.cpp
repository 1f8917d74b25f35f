#include "datarepository/bundles/ZInterpolationHelper.h"

#include "doubles/FakeDataInfo.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/RecordingRootAdapter.h"
#include "doubles/ScriptedMeasurement.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataInput.h"

#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace InterpolationHelperTestNs {

using Error = ZData::DataError;
using Method = ZData::InterpolationMethod;

constexpr quint32 kInterpolated = 0x100u;

ZDataValue OfKind(double number, ZDataValue::Kind kind)
{
    ZDataValue value(number);
    value.SetFlags(kind);
    return value;
}

ZDataValue Imaginary(double number)
{
    return OfKind(number, ZDataValue::ImaginaryKind);
}

ZDataValue WithAttributes(double number, quint32 attributes)
{
    ZDataValue value(number);
    value.SetFlags(attributes | ZDataValue::RealKind);
    return value;
}

// An input over a root that answers from vectors: independent values
// (times) and the input's own values.
struct AlignmentInput
{
    AlignmentInput(const QVector<double>& times, const QVector<double>& values)
    {
        auto* root = new RecordingRootAdapter;
        for (double t : times)
            root->independents.append(ZDataValue(t));
        for (double v : values)
            root->dependents.append(ZDataValue(v));
        info.token = ZDataToken(
            measurement.mID, ExperimentUID(QUuid::createUuid()), measurement.mType, measurement.mDefaultUnit);
        root->dataInfo = &info;
        input = std::make_unique<ZDataInput>(&owner);
        measurement.OfferRoot(info.GetDataSetID(), root);
        input->ConnectToData(&measurement, info.GetDataSetID(), false);
    }

    ScriptedMeasurement measurement;
    FakeDataInfo info;
    RecordingInputOwner owner;
    std::unique_ptr<ZDataInput> input;
};

// The tests stay inside the namespace: a unity batch then never sees two
// files' helpers at once.

TEST(InterpolationHelperTest, FourFormulasAgainstHandComputedValues)
{
    // Samples (2, 20) and (4, 50); v between, on either sample, before and after.
    struct Case
    {
        const char* what;
        double v;
        double linear;
        double next;
        double previous;
        double nearest;
    };
    const Case cases[] = {
        { "between, nearer the first", 2.5, 27.5, 50.0, 20.0, 20.0 },
        { "halfway: the tie goes to the previous point", 3.0, 35.0, 50.0, 20.0, 20.0 },
        { "between, nearer the second", 3.5, 42.5, 50.0, 20.0, 50.0 },
        { "on the first sample", 2.0, 20.0, 50.0, 20.0, 20.0 },
        { "on the second sample", 4.0, 50.0, 50.0, 20.0, 50.0 },
        { "before: extrapolated", 0.0, -10.0, 50.0, 20.0, 20.0 },
        { "after: extrapolated", 6.0, 80.0, 50.0, 20.0, 50.0 },
    };
    const ZDataValue x0(2.0), x1(4.0), y0(20.0), y1(50.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZDataValue v(c.v);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::DoLinearInterpolation(v, x0, x1, y0, y1).GetNumber(), c.linear);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::DoNextValueInterpolation(v, x0, x1, y0, y1).GetNumber(), c.next);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::DoPreviousValueInterpolation(v, x0, x1, y0, y1).GetNumber(), c.previous);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::DoNearestPointInterpolation(v, x0, x1, y0, y1).GetNumber(), c.nearest);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::Interpolate(Method::Linear, v, x0, x1, y0, y1).GetNumber(), c.linear);
        EXPECT_DOUBLE_EQ(
            ZInterpolationHelper::Interpolate(Method::NearestPoint, v, x0, x1, y0, y1).GetNumber(),
            c.nearest);
    }
    EXPECT_TRUE(ZInterpolationHelper::Interpolate(Method::None, ZDataValue(3.0), x0, x1, y0, y1).IsEmpty());
}

TEST(InterpolationHelperTest, NearestPointOnAFallingSegmentPicksTheNearerPoint)
{
    // x falls from 10 to 2; v = 4 is nearer the second point.
    const ZDataValue x0(10.0), x1(2.0), y0(100.0), y1(20.0);
    EXPECT_DOUBLE_EQ(
        ZInterpolationHelper::DoNearestPointInterpolation(ZDataValue(4.0), x0, x1, y0, y1).GetNumber(), 20.0);
    EXPECT_DOUBLE_EQ(
        ZInterpolationHelper::DoNearestPointInterpolation(ZDataValue(9.0), x0, x1, y0, y1).GetNumber(),
        100.0);
    EXPECT_DOUBLE_EQ(
        ZInterpolationHelper::DoNearestPointInterpolation(ZDataValue(6.0), x0, x1, y0, y1).GetNumber(),
        100.0);
}

TEST(InterpolationHelperTest, LinearResultIsMarkedInterpolatedAndCopiesKeepTheirFlags)
{
    const quint32 kept = ZDataValue::Reference | ZDataValue::Preview;
    const ZDataValue y0 = WithAttributes(20.0, kept | ZDataValue::Selected);
    const ZDataValue y1 = WithAttributes(50.0, ZDataValue::Excluded | ZDataValue::PresetReference);
    const ZDataValue linear = ZInterpolationHelper::DoLinearInterpolation(
        ZDataValue(3.0), ZDataValue(2.0), ZDataValue(4.0), y0, y1);
    EXPECT_DOUBLE_EQ(linear.GetNumber(), 35.0);
    // Kind and the reference, preview and excluded bits stay; selection and
    // preset-reference go; the interpolated mark is set.
    EXPECT_EQ(linear.GetFlags(), ZDataValue::RealKind | kept | ZDataValue::Excluded | kInterpolated);

    const ZDataValue nearest = ZInterpolationHelper::DoNearestPointInterpolation(
        ZDataValue(2.1), ZDataValue(2.0), ZDataValue(4.0), y0, y1);
    EXPECT_EQ(nearest.GetFlags(), y0.GetFlags());
    EXPECT_EQ(ZInterpolationHelper::DoNextValueInterpolation(
                  ZDataValue(3.0), ZDataValue(2.0), ZDataValue(4.0), y0, y1)
                  .GetFlags(),
        y1.GetFlags());
}

TEST(InterpolationHelperTest, TwoPointsAtOneXGiveTheFirstPointNotNan)
{
    const ZDataValue result = ZInterpolationHelper::DoLinearInterpolation(
        ZDataValue(5.0), ZDataValue(5.0), ZDataValue(5.0), ZDataValue(7.0), ZDataValue(7.0));
    EXPECT_DOUBLE_EQ(result.GetNumber(), 7.0);
    EXPECT_EQ(result.GetFlags(), ZDataValue::RealKind | kInterpolated);
}

TEST(InterpolationHelperTest, UsablePointsAndRequestableValues)
{
    struct Case
    {
        const char* what;
        ZDataValue value;
        bool usable;
        bool requestable;
    };
    const Case cases[] = {
        { "real", ZDataValue(1.5), true, true },
        { "text kind counts as a number", OfKind(1.5, ZDataValue::TextKind), true, true },
        { "empty", ZDataValue(), false, false },
        { "NaN", ZDataValue(ZDoubleHelper::Nan), false, false },
        { "imaginary", Imaginary(1.5), false, false },
        { "excluded", WithAttributes(1.5, ZDataValue::Excluded), false, true },
        { "selected and preview", WithAttributes(1.5, ZDataValue::Selected | ZDataValue::Preview), true,
            true },
        { "invalid mark", WithAttributes(1.5, 0x10000000u), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZInterpolationHelper::IsUsablePoint(c.value), c.usable);
        EXPECT_EQ(ZInterpolationHelper::IsValidRequestedValue(c.value), c.requestable);
    }
    // Equal within the tolerance; an imaginary value compares as NaN.
    EXPECT_EQ(ZInterpolationHelper::Compare(ZDataValue(1.0), ZDataValue(1.0 + 1e-10)), 0);
    EXPECT_LT(ZInterpolationHelper::Compare(ZDataValue(1.0), ZDataValue(1.0 + 1e-8)), 0);
    EXPECT_NE(ZInterpolationHelper::Compare(Imaginary(1.0), ZDataValue(1.0)), 0);
}

TEST(InterpolationHelperTest, AlignmentValueBetweenSamplesFromAnyStartingRow)
{
    AlignmentInput rig({ 0.0, 1.0, 2.0, 3.0 }, { 10.0, 30.0, 20.0, 40.0 });
    ZDataInput& input = *rig.input;
    struct Case
    {
        const char* what;
        int startRow;
        double v;
        double expected;
        int rowAfter;
    };
    const Case cases[] = {
        { "fresh search", -1, 1.5, 25.0, 1 },
        { "forward from row 0", 0, 2.25, 25.0, 2 },
        { "backward from a row past v", 3, 0.5, 20.0, 0 },
        { "exactly on a sample is the sample, not NaN", 0, 2.0, 20.0, 2 },
        { "within the tolerance of a sample", 0, 1.0 + 1e-10, 30.0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.SetAlignmentIndex(c.startRow);
        ZDataValue result;
        ASSERT_EQ(
            ZInterpolationHelper::CalculateInterpolatedValueForAlignment(result, &input, ZDataValue(c.v)),
            Error::NoError);
        EXPECT_NEAR(result.GetNumber(), c.expected, 1e-9);
        EXPECT_EQ(result.GetFlags() & kInterpolated, kInterpolated);
        EXPECT_EQ(input.GetAlignmentIndex(), c.rowAfter);
    }
}

TEST(InterpolationHelperTest, AlignmentBeforeTheFirstSampleExtrapolatesAndAfterTheLastFails)
{
    AlignmentInput rig({ 0.0, 1.0, 2.0 }, { 10.0, 30.0, 20.0 });
    ZDataInput& input = *rig.input;
    input.SetAlignmentIndex(2);

    ZDataValue result;
    ASSERT_EQ(ZInterpolationHelper::CalculateInterpolatedValueForAlignment(result, &input, ZDataValue(-1.0)),
        Error::NoError);
    EXPECT_DOUBLE_EQ(result.GetNumber(), -10.0); // along rows 0 and 1
    EXPECT_EQ(result.GetFlags() & kInterpolated, kInterpolated);
    EXPECT_EQ(input.GetAlignmentIndex(), 2); // untouched

    // Past the last sample the read of the row after it fails; the result stays empty.
    EXPECT_EQ(ZInterpolationHelper::CalculateInterpolatedValueForAlignment(result, &input, ZDataValue(2.5)),
        Error::InvalidIndex);
    EXPECT_TRUE(result.IsEmpty());

    // With one row, extrapolation cannot read row 1.
    AlignmentInput single({ 5.0 }, { 50.0 });
    EXPECT_EQ(ZInterpolationHelper::CalculateInterpolatedValueForAlignment(
                  result, single.input.get(), ZDataValue(4.0)),
        Error::InvalidIndex);
    EXPECT_TRUE(result.IsEmpty());

    // No rows at all: the first read fails.
    AlignmentInput none({}, {});
    EXPECT_EQ(ZInterpolationHelper::CalculateInterpolatedValueForAlignment(
                  result, none.input.get(), ZDataValue(1.0)),
        Error::InvalidIndex);
}

} // namespace InterpolationHelperTestNs
