#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataSlidingWindowAdapter.h"
#include "datarepository/adapters/ZPreviewFixedLengthAdapter.h"

#include "doubles/PreviewRootAdapter.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace PreviewAdaptersTestNs {

using Error = ZData::DataError;
using Action = ZData::DataValueChangeAction;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

bool IsPreview(const ZDataValue& value)
{
    return (value.GetFlags() & ZDataValue::Preview) != 0;
}

// Numbers of a vector; empty values as NaN.
QVector<double> Numbers(const QVector<ZDataValue>& values)
{
    QVector<double> numbers;
    for (const ZDataValue& value : values)
        numbers.append(value.IsEmpty() ? std::nan("") : value.GetNumber());
    return numbers;
}

void ExpectNumbers(const QVector<ZDataValue>& values, const QVector<double>& expected)
{
    const QVector<double> numbers = Numbers(values);
    ASSERT_EQ(numbers.size(), expected.size());
    for (int i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(i);
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(numbers[i]));
        else
            EXPECT_DOUBLE_EQ(numbers[i], expected[i]);
    }
}

const double Empty = std::nan("");

// An adapter of one kind above a preview root, linked as the bundle links it.
template<typename Adapter> struct PreviewChain
{
    template<typename... Args>
    explicit PreviewChain(int kept, int preview, Args... args)
        : adapter(args...)
    {
        root.Fill(kept, preview);
        adapter.AddUpstreamAdapter(&root);
    }
    ~PreviewChain() { adapter.RemoveAdapter(); }

    // The root's data grows to kept + preview values and it says so.
    void Grow(int kept, int preview, unsigned int first, unsigned int last, Action::Enum action,
        bool secondFlag = false)
    {
        root.Fill(kept, preview);
        ZData::ZDataChangedEventArgs args(first, last, action, true, secondFlag);
        root.RaiseChanged(args);
    }

    PreviewRootAdapter root;
    Adapter adapter;
};

using SlidingChain = PreviewChain<ZPreviewDataSlidingWindowAdapter>;
using FixedValueChain = PreviewChain<ZPreviewDataFixedValueAdapter>;
using FixedTextChain = PreviewChain<ZPreviewDataFixedStringValueAdapter>;
using FixedLengthChain = PreviewChain<ZPreviewFixedLengthAdapter>;

// ---- Sliding window ---------------------------------------------------------------------

TEST(PreviewSlidingWindowTest, ShowsTheMostRecentPreviewValues)
{
    // No kept values, window 5 over 12 preview values 1000 … 1011.
    SlidingChain chain(0, 12, 0u, 5u);
    EXPECT_EQ(chain.adapter.GetDataSize(), 5u);
    EXPECT_EQ(chain.adapter.GetWindowOffset(), 7u);

    struct Case
    {
        unsigned int index;
        double value;
    };
    const Case cases[] = { { 0, 1007.0 }, { 4, 1011.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value;
        ASSERT_EQ(chain.adapter.GetDataAtIndex(c.index, value), Error::NoError);
        EXPECT_DOUBLE_EQ(value.GetNumber(), c.value);
        EXPECT_TRUE(IsPreview(value)); // the window shows preview values as they are
        ZDataValue independent;
        ASSERT_EQ(chain.adapter.GetIndependentValueAtIndex(c.index, independent), Error::NoError);
        EXPECT_DOUBLE_EQ(independent.GetNumber(), c.value - 1000.0);
    }

    ZDataValue value(1.0);
    unsigned int index = 0;
    EXPECT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(3.0), index, value), Error::ValueNotFound);
    EXPECT_EQ(index, NoIndex);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(9.0), index, value), Error::NoError);
    EXPECT_EQ(index, 2u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1009.0);
}

TEST(PreviewSlidingWindowTest, KeptValuesComeFirstAndPreviewMarkedOnesReadEmpty)
{
    // Two kept values shown, three kept and four preview values upstream.
    SlidingChain chain(3, 4, 2u, 10u);
    EXPECT_EQ(chain.adapter.GetDataSize(), 6u); // T + n − K
    ZDataValue value;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
    ASSERT_EQ(chain.adapter.GetDataAtIndex(2, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.0);

    chain.root.dependents[1] = ZDataValue(ZDataValue::Preview, 55.0);
    chain.root.texts[1].SetFlags(chain.root.texts[1].GetFlags() | ZDataValue::Preview);
    ASSERT_EQ(chain.adapter.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_TRUE(value.IsEmpty());
    ZStringValue text;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(1, text), Error::NoError);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(PreviewSlidingWindowTest, RangeReadsJoinTheKeptPartAndTheWindow)
{
    // n = K = 3, W = 2 over 3 kept and 4 preview values: M = 5, offset 2.
    SlidingChain chain(3, 4, 3u, 2u);
    ASSERT_EQ(chain.adapter.GetLargestSize(), 5u);

    struct Case
    {
        unsigned int first;
        unsigned int count;
        Error::Enum result;
        QVector<double> values;
    };
    const Case cases[] = {
        { 0, 10, Error::NoError, { 0, 1, 2, 1002, 1003 } },
        { 2, 2, Error::NoError, { 2, 1002 } },
        { 4, 10, Error::NoError, { 1003 } },
        { 1, 0, Error::NoError, {} },
        { 5, 1, Error::InvalidIndex, {} }, // starts at M
        { NoIndex, 1, Error::InvalidIndex, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        unsigned int count = c.count;
        QVector<ZDataValue> values { ZDataValue(-1.0) };
        EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(c.first, count, values), c.result);
        EXPECT_EQ(count, static_cast<unsigned int>(c.values.size()));
        ExpectNumbers(values, c.values);
    }

    unsigned int count = 10;
    QVector<ZDataValue> independents;
    ASSERT_EQ(chain.adapter.GetIndependentDataRangeAtIndex(0, count, independents), Error::NoError);
    ExpectNumbers(independents, { 0, 1, 2, 5, 6 });
}

TEST(PreviewSlidingWindowTest, AKeptPartLongerThanTheDataIsPaddedAndBlanked)
{
    SlidingChain chain(2, 0, 4u, 2u);
    chain.root.dependents[1] = ZDataValue(ZDataValue::Preview, 9.0);
    unsigned int count = 4;
    QVector<ZDataValue> values;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(count, 4u);
    ExpectNumbers(values, { 0, Empty, Empty, Empty });
}

TEST(PreviewSlidingWindowTest, FollowsTheDataAndRelaysChangesInViewIndexes)
{
    SlidingChain chain(3, 4, 3u, 2u);
    LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);

    // A new preview value moves the window on by one.
    chain.Grow(3, 5, 7, 7, Action::Appended);
    EXPECT_EQ(chain.adapter.GetWindowOffset(), 3u);
    ZDataValue value;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(4, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1004.0);

    // A kept value changed; the preview values dropped (second flag).
    chain.Grow(3, 5, 1, 1, Action::Modified);
    chain.Grow(3, 0, 3, 7, Action::Deleted, true);
    EXPECT_EQ(chain.adapter.GetWindowOffset(), 0u);

    struct Expected
    {
        unsigned int first;
        unsigned int last;
        Action::Enum action;
    };
    const Expected expected[] = {
        { 3, 4, Action::Modified },
        { 1, 1, Action::Modified },
        { 3, 7, Action::Deleted },
    };
    ASSERT_EQ(recorder.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.At(i).sender, &chain.adapter);
        EXPECT_EQ(recorder.At(i).args.mFirstIndex, expected[i].first);
        EXPECT_EQ(recorder.At(i).args.mLastIndex, expected[i].last);
        EXPECT_EQ(recorder.At(i).args.mAction, expected[i].action);
    }
}

TEST(PreviewSlidingWindowTest, LinkingAfterConstructionPlacesTheWindowOverTheData)
{
    PreviewRootAdapter root;
    root.Fill(0, 12);
    ZPreviewDataSlidingWindowAdapter adapter(0, 5);
    EXPECT_EQ(adapter.GetDataSize(), 0u);
    adapter.AddUpstreamAdapter(&root);
    ZDataValue value;
    ASSERT_EQ(adapter.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1007.0);
    adapter.RemoveAdapter();
}

TEST(PreviewSlidingWindowTest, DescribesCopiesAndTakesItsParameters)
{
    SlidingChain chain(3, 4, 3u, 2u);
    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewSlidingWindow\nOffset=2,size=5"));
    const ZAdapterToken token = chain.adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::PreviewSlidingWindow);
    EXPECT_EQ(token.GetCode(), 3);
    EXPECT_EQ(token.GetParameter1().toUInt(), 3u);
    EXPECT_EQ(token.GetParameter2().toUInt(), 2u);
    EXPECT_EQ(chain.adapter.GetAdapterParameterCount(), 2u);
    EXPECT_TRUE(chain.adapter.PreservesDataInterval());

    std::unique_ptr<ZDataAdapter> copy(chain.adapter.CopyAdapter());
    auto* window = dynamic_cast<ZPreviewDataSlidingWindowAdapter*>(copy.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRank(), 3u);
    EXPECT_EQ(window->GetDiagramDescription(), chain.adapter.GetDiagramDescription());

    chain.adapter.SetAdapterParameter2(QVariant(4u));
    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewSlidingWindow\nOffset=0,size=7"));
    chain.adapter.SetAdapterParameter1(QVariant(1u));
    EXPECT_EQ(chain.adapter.GetNumberOfKeptValues(), 1u);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    chain.adapter.Save(element);
    EXPECT_EQ(element.attributes().count(), 1);
}

// ---- Fixed value ------------------------------------------------------------------------

TEST(PreviewFixedValueTest, TheFixedValueFollowsTheKeptValues)
{
    FixedValueChain chain(3, 2, 3u, 2u, ZDataValue());
    EXPECT_EQ(chain.adapter.GetDataSize(), 3u);
    chain.adapter.SetFixedDataValue(ZDataValue(0.0));
    EXPECT_EQ(chain.adapter.GetDataSize(), 5u);

    struct Case
    {
        unsigned int index;
        Error::Enum result;
        double value;
        bool preview;
    };
    const Case cases[] = {
        { 1, Error::NoError, 1.0, false },
        { 3, Error::NoError, 0.0, true },
        { 4, Error::NoError, 0.0, true },
        { 5, Error::InvalidIndex, Empty, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value(-1.0);
        EXPECT_EQ(chain.adapter.GetDataAtIndex(c.index, value), c.result);
        ExpectNumbers({ value }, { c.value });
        EXPECT_EQ(IsPreview(value), c.preview);
    }
    ZStringValue text;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(4, text), Error::NoError);
    EXPECT_EQ(ZDataValue(text).GetNumber(), 0.0);

    ZDataValue current;
    EXPECT_EQ(chain.adapter.GetCurrentPreviewDataValue(current), Error::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 0.0);
    EXPECT_TRUE(IsPreview(current));
}

TEST(PreviewFixedValueTest, PreviewValuesInTheKeptRegionReadEmpty)
{
    // Two kept values and two preview values under n = 3.
    FixedValueChain chain(2, 2, 3u, 2u, ZDataValue(7.0));
    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(0, count, values), Error::NoError);
    EXPECT_EQ(count, 5u);
    ExpectNumbers(values, { 0, 1, Empty, 7, 7 });
    ZDataValue single;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(2, single), Error::NoError);
    EXPECT_TRUE(single.IsEmpty());

    count = 2;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(3, count, values), Error::NoError);
    ExpectNumbers(values, { 7, 7 });
    count = 1;
    EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(5, count, values), Error::InvalidIndex);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(NoIndex, count, values), Error::InvalidIndex);
}

TEST(PreviewFixedValueTest, ANewValueIsAnnouncedOnceOverTheChangedIndexes)
{
    // The announced range ends at the upstream's last index, but always
    // covers the fixed values when no preview rows lie upstream.
    struct Case
    {
        int previewUpstream;
        unsigned int last;
    };
    const Case cases[] = { { 0, 4 }, { 1, 3 }, { 4, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previewUpstream);
        FixedValueChain chain(3, c.previewUpstream, 3u, 2u, ZDataValue());
        LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);
        chain.adapter.SetFixedDataValue(ZDataValue(2.0));
        chain.adapter.SetFixedDataValue(ZDataValue(2.0));
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_EQ(recorder.At(0).args.mFirstIndex, 3u);
        EXPECT_EQ(recorder.At(0).args.mLastIndex, c.last);
        EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    }
}

TEST(PreviewFixedValueTest, ChangingTheKeptCountAnnouncesEveryIndexThatMoved)
{
    FixedValueChain chain(5, 0, 3u, 2u, ZDataValue(1.0));
    LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);
    chain.adapter.SetNumberOfKeptValues(5, false); // 3 … 6
    chain.adapter.SetNumberOfKeptValues(3, false); // 3 … 6 as well
    chain.adapter.SetNumberOfKeptValues(3, false); // no change
    chain.adapter.SetNumberOfKeptValues(4, true); // silent
    chain.adapter.SetAdapterWindowSize(6); // no event
    EXPECT_EQ(chain.adapter.GetDataSize(), 10u);
    ASSERT_EQ(recorder.Count(), 2);
    for (const auto& change : recorder) {
        EXPECT_EQ(change.args.mFirstIndex, 3u);
        EXPECT_EQ(change.args.mLastIndex, 6u);
    }
}

TEST(PreviewFixedValueTest, RelaysOnlyChangesOfTheKeptRegion)
{
    FixedValueChain chain(3, 2, 3u, 2u, ZDataValue(1.0));
    LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);
    chain.Grow(3, 3, 5, 5, Action::Appended); // behind the fixed value: dropped
    chain.Grow(3, 3, 1, 2, Action::Modified); // kept: as it came
    chain.Grow(3, 0, 3, 5, Action::Deleted, true); // second flag: up to S − 1
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 1u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 2u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);
    EXPECT_EQ(recorder.At(1).args.mFirstIndex, 3u);
    EXPECT_EQ(recorder.At(1).args.mLastIndex, 4u);
    EXPECT_EQ(recorder.At(1).args.mAction, Action::Deleted);
}

TEST(PreviewFixedValueTest, DescribesCopiesAndRefusesIndependentReads)
{
    FixedValueChain chain(3, 2, 3u, 2u, ZDataValue(0.5));
    ZDataValue value;
    unsigned int index = 0;
    unsigned int count = 2;
    QVector<ZDataValue> values;
    EXPECT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(1.0), index, value), Error::InvalidOperation);
    EXPECT_EQ(chain.adapter.GetIndependentValueAtIndex(0, value), Error::InvalidOperation);
    EXPECT_EQ(chain.adapter.GetIndependentDataRangeAtIndex(0, count, values), Error::InvalidOperation);

    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewFixedValue\nValue=0.5,size=5"));
    const ZAdapterToken token = chain.adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::PreviewFixedValue);
    EXPECT_EQ(token.GetCode(), 1);
    EXPECT_EQ(token.GetParameter1().toUInt(), 3u);
    EXPECT_EQ(token.GetParameter2().toUInt(), 2u);
    EXPECT_DOUBLE_EQ(token.GetParameter3().toDouble(), 0.5);
    EXPECT_EQ(chain.adapter.GetAdapterParameterCount(), 3u);

    std::unique_ptr<ZDataAdapter> copy(chain.adapter.CopyAdapter());
    EXPECT_EQ(copy->GetDataSize(), 5u);
    EXPECT_EQ(copy->GetAdapterToken().GetParameter3().toDouble(), 0.5);

    chain.adapter.SetAdapterParameter3(QVariant(2.5));
    chain.adapter.SetAdapterParameter1(QVariant(1u));
    chain.adapter.SetAdapterParameter2(QVariant(1u));
    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewFixedValue\nValue=2.5,size=2"));

    ZDataValue imaginary(2.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    chain.adapter.SetFixedDataValue(imaginary);
    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewFixedValue\nValue=nan,size=2"));
}

// ---- Fixed text -------------------------------------------------------------------------

TEST(PreviewFixedTextTest, TheFixedTextFollowsTheKeptTexts)
{
    FixedTextChain chain(2, 3, 2u, 3u, ZStringValue(QStringLiteral("abc")));
    EXPECT_EQ(chain.adapter.GetDataSize(), 5u);

    struct Case
    {
        unsigned int index;
        Error::Enum result;
        const char* text;
        bool preview;
    };
    const Case cases[] = {
        { 1, Error::NoError, "t1", false },
        { 2, Error::NoError, "abc", true },
        { 4, Error::NoError, "abc", true },
        { 5, Error::InvalidIndex, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZStringValue text(QStringLiteral("old"));
        EXPECT_EQ(chain.adapter.GetDataAtIndex(c.index, text), c.result);
        EXPECT_EQ(text.GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ((text.GetFlags() & ZDataValue::Preview) != 0, c.preview);
    }
    unsigned int count = 9;
    QVector<ZStringValue> texts;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(1, count, texts), Error::NoError);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(texts[0].GetText(), QStringLiteral("t1"));
    EXPECT_EQ(texts[3].GetText(), QStringLiteral("abc"));
    count = 1;
    EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(5, count, texts), Error::InvalidIndex);

    // Numeric reads are not the text view's.
    ZDataValue number;
    ASSERT_EQ(chain.adapter.GetDataAtIndex(4, number), Error::NoError);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1002.0);
    ZStringValue text;
    unsigned int index = 0;
    EXPECT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(1.0), index, text), Error::InvalidOperation);
    ASSERT_EQ(chain.adapter.GetCurrentPreviewDataValue(text), Error::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("abc"));
}

TEST(PreviewFixedTextTest, ANewTextIsAnnouncedOnceAndDescribed)
{
    FixedTextChain chain(2, 3, 2u, 3u, ZStringValue());
    EXPECT_EQ(chain.adapter.GetDataSize(), 2u);
    LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);
    chain.adapter.SetFixedDataValue(ZStringValue(QStringLiteral("x")));
    chain.adapter.SetFixedDataValue(ZStringValue(QStringLiteral("x")));
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 2u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 4u);

    EXPECT_EQ(
        chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewFixedStringValue\nValue=x,size=5"));
    const ZAdapterToken token = chain.adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::PreviewFixedStringValue);
    EXPECT_EQ(token.GetCode(), 4);
    EXPECT_EQ(token.GetParameter3().toString(), QStringLiteral("x"));
    std::unique_ptr<ZDataAdapter> copy(chain.adapter.CopyAdapter());
    EXPECT_EQ(copy->GetAdapterToken().GetParameter3().toString(), QStringLiteral("x"));
    chain.adapter.SetAdapterParameter3(QVariant(QStringLiteral("y")));
    EXPECT_EQ(chain.adapter.GetFixedDataValue().GetText(), QStringLiteral("y"));
}

// ---- Fixed length -----------------------------------------------------------------------

TEST(PreviewFixedLengthTest, ShowsAtMostLValuesShifted)
{
    // Five kept values 0 … 4 shown up to 3, shifted by 0.5; value 1 empty.
    FixedLengthChain chain(5, 0, 3u, 0.5);
    chain.root.dependents[1].SetEmpty();
    EXPECT_EQ(chain.adapter.GetDataSize(), 3u);

    struct Case
    {
        unsigned int index;
        Error::Enum result;
        double value;
    };
    const Case cases[] = {
        { 0, Error::NoError, 0.5 },
        { 1, Error::NoError, Empty },
        { 2, Error::NoError, 2.5 },
        { 3, Error::InvalidIndex, Empty },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value;
        EXPECT_EQ(chain.adapter.GetDataAtIndex(c.index, value), c.result);
        if (c.result == Error::NoError)
            ExpectNumbers({ value }, { c.value });
    }

    unsigned int count = 10;
    QVector<ZDataValue> values;
    ASSERT_EQ(chain.adapter.GetDataRangeAtIndex(1, count, values), Error::NoError);
    EXPECT_EQ(count, 2u);
    ExpectNumbers(values, { Empty, 2.5 });
    count = 1;
    EXPECT_EQ(chain.adapter.GetDataRangeAtIndex(3, count, values), Error::InvalidIndex);
    count = 10;
    ASSERT_EQ(chain.adapter.GetIndependentDataRangeAtIndex(0, count, values), Error::NoError);
    ExpectNumbers(values, { 0, 1, 2 });
    ZDataValue independent;
    EXPECT_EQ(chain.adapter.GetIndependentValueAtIndex(3, independent), Error::InvalidIndex);

    ZDataValue value;
    unsigned int index = 0;
    ASSERT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(2.0), index, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);
    EXPECT_EQ(chain.adapter.GetDataByIndependentVar(ZDataValue(4.0), index, value), Error::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());

    ASSERT_EQ(chain.adapter.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);
    ZStringValue text;
    ASSERT_EQ(chain.adapter.GetCurrentPreviewDataValue(text), Error::NoError);
    EXPECT_DOUBLE_EQ(ZDataValue(text).GetNumber(), 2.5);

    chain.adapter.SetAdapterParameter1(QVariant(ZPreviewFixedLengthAdapter::NoLimit));
    EXPECT_EQ(chain.adapter.GetDataSize(), 5u);
}

TEST(PreviewFixedLengthTest, WithoutDataTheCurrentValueStaysAsItWas)
{
    ZPreviewFixedLengthAdapter alone(3, 1.0);
    ZDataValue value(42.0);
    EXPECT_EQ(alone.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 42.0);
    EXPECT_EQ(alone.GetDataSize(), 0u);

    FixedLengthChain chain(0, 0, 3u, 1.0);
    EXPECT_EQ(chain.adapter.GetCurrentPreviewDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 42.0);
}

TEST(PreviewFixedLengthTest, RelaysChangesThatStartBelowL)
{
    FixedLengthChain chain(5, 0, 3u, 0.0);
    LvTest::ZEventSpy recorder(chain.adapter.DataValuesChanged);
    chain.Grow(6, 0, 5, 5, Action::Appended); // past L: dropped
    chain.Grow(6, 0, 1, 4, Action::Modified);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).args.mFirstIndex, 1u);
    EXPECT_EQ(recorder.At(0).args.mLastIndex, 2u);
    EXPECT_EQ(recorder.At(0).args.mAction, Action::Modified);

    EXPECT_EQ(chain.adapter.GetDiagramDescription(), QStringLiteral("PreviewFixedLength\nOffset=0,size=3"));
    chain.adapter.SetAdapterParameter2(QVariant(0.25));
    const ZAdapterToken token = chain.adapter.GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::PreviewFixedLength);
    EXPECT_EQ(token.GetCode(), 2);
    EXPECT_EQ(token.GetParameter1().toUInt(), 3u);
    EXPECT_DOUBLE_EQ(token.GetParameter2().toDouble(), 0.25);
    std::unique_ptr<ZDataAdapter> copy(chain.adapter.CopyAdapter());
    EXPECT_EQ(copy->GetAdapterToken().GetParameter2().toDouble(), 0.25);
    EXPECT_EQ(chain.adapter.GetAdapterParameterCount(), 2u);
    EXPECT_TRUE(ZData::DataAdapterType::IsPreviewAdapter(chain.adapter.GetAdapterType()));
}

} // namespace PreviewAdaptersTestNs
