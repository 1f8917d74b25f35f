#include "base/format/ZNumberFormatter.h"
#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZDoubleType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"

#include "FormatTestTexts.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>

namespace PropertyValueTypesTestNs {

// The registration the application performs at start-up, before the first
// property browser exists.
template<typename T> int RegisterWithComparators(const char* name)
{
    const int id = qRegisterMetaType<T>(name);
    QMetaType::registerComparators<T>();
    return id;
}

void RegisterAll()
{
    RegisterWithComparators<ZIntMinMaxType>("ZIntMinMaxType");
    RegisterWithComparators<ZDoubleType>("ZDoubleType");
    RegisterWithComparators<ZButtonGroupType>("ZButtonGroupType");
    RegisterWithComparators<ZListWithStateType>("ZListWithStateType");
    RegisterWithComparators<ZListType>("ZListType");
    RegisterWithComparators<ZCheckListType>("ZCheckListType");
    RegisterWithComparators<ZCheckListWithStateType>("ZCheckListWithStateType");
    RegisterWithComparators<ZIntRangeButtonType>("ZIntRangeButtonType");
    RegisterWithComparators<ZIntRangeWithStateType>("ZIntRangeWithStateType");
    RegisterWithComparators<ZDoubleRangeType>("ZDoubleRangeType");
    RegisterWithComparators<ZPixmapListType>("ZPixmapListType");
    qRegisterMetaType<ZIntRangeSliderType>("ZIntRangeSliderType");
}

// What an editor does with an incoming variant: convert, else the default.
template<typename T> T EditorValue(QVariant incoming)
{
    if (!incoming.convert(qMetaTypeId<T>()))
        return T();
    return incoming.value<T>();
}

// -1, 0 or 1 through the registered ordering.
template<typename T> int Compare(const T& a, const T& b)
{
    int result = 99;
    EXPECT_TRUE(QMetaType::compare(&a, &b, qMetaTypeId<T>(), &result));
    return result;
}

ZListType ListOf(const QStringList& names, int index)
{
    ZListType list;
    for (const QString& name : names)
        list.AddName(name, true);
    list.mCurrentIndex = index;
    return list;
}

} // namespace PropertyValueTypesTestNs

TEST(PropertyValueTypesTest, Defaults)
{
    EXPECT_EQ(ZDoubleType().mValue, 0.0);
    EXPECT_TRUE(ZDoubleType().mText.isEmpty());
    EXPECT_EQ(ZListType().mCurrentIndex, -1);
    EXPECT_EQ(ZButtonGroupType().mCurrentIndex, -1);
    EXPECT_EQ(ZListWithStateType().mCurrentIndex, -1);
    EXPECT_FALSE(ZListWithStateType().mState);
    EXPECT_TRUE(ZCheckListType().mChecked.isEmpty());
    EXPECT_EQ(ZCheckListWithStateType().mLastToggled, -1);
    EXPECT_FALSE(ZCheckListWithStateType().mState);
    EXPECT_EQ(ZIntMinMaxType().mLower, 0);
    EXPECT_EQ(ZIntMinMaxType().mUpper, 100);
    EXPECT_EQ(ZPixmapListType().mCurrentIndex, 0);

    const ZIntRangeButtonType button;
    const ZIntRangeSliderType slider;
    const ZIntRangeWithStateType withState;
    const ZDoubleRangeType real;
    EXPECT_EQ((QList<int> { button.mMinimum, button.mMaximum, button.mValue }), (QList<int> { 0, 100, 0 }));
    EXPECT_EQ((QList<int> { slider.mMinimum, slider.mMaximum, slider.mValue }), (QList<int> { 0, 100, 0 }));
    EXPECT_EQ((QList<int> { withState.mMinimum, withState.mMaximum, withState.mValue }),
        (QList<int> { 0, 100, 0 }));
    EXPECT_FALSE(withState.mState);
    EXPECT_EQ(real.mMinimum, 0.0);
    EXPECT_EQ(real.mMaximum, 100.0);
    EXPECT_EQ(real.mValue, 0.0);
}

// Editors take over a value only when it compares unequal, so the fields
// left out of the comparison must really be left out.
TEST(PropertyValueTypesTest, EqualityCoversTheRightFields)
{
    ZDoubleType a;
    a.mValue = 2.5;
    a.mText = QStringLiteral("2.50");
    ZDoubleType b = a;
    b.mText = QStringLiteral("2.5000");
    EXPECT_EQ(a, b);
    b.mValue = 2.5000000000000004;
    EXPECT_NE(a, b);
    ZDoubleType nan;
    nan.mValue = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nan, nan);

    const ZListType list = PropertyValueTypesTestNs::ListOf({ "A", "B", "C" }, 1);
    ZListType otherFlag = list;
    otherFlag.mEnabled[2] = false;
    EXPECT_NE(list, otherFlag);
    ZListType otherName = list;
    otherName.mNames[0] = QStringLiteral("a");
    EXPECT_NE(list, otherName);

    ZListWithStateType withState;
    withState.mNames = QStringList { "A", "B" };
    withState.mEnabled = { true, true };
    ZListWithStateType otherFlags(withState);
    otherFlags.mEnabled = { false };
    EXPECT_EQ(withState, otherFlags);
    otherFlags.mState = true;
    EXPECT_NE(withState, otherFlags);

    ZCheckListWithStateType checks;
    checks.mNames = QStringList { "A", "B" };
    checks.mChecked = { { 0, true } };
    ZCheckListWithStateType toggled = checks;
    toggled.mLastToggled = 1;
    EXPECT_EQ(checks, toggled);
    toggled.mChecked[1] = false; // an explicit "unchecked" entry is a difference
    EXPECT_NE(checks, toggled);

    ZIntRangeWithStateType range;
    ZIntRangeWithStateType rangeOn = range;
    rangeOn.mState = true;
    EXPECT_NE(range, rangeOn);
    ZPixmapListType pixmaps;
    ZPixmapListType otherPixmaps;
    otherPixmaps.mFileNames = QStringList { "a.png" };
    EXPECT_NE(pixmaps, otherPixmaps);
    ZIntMinMaxType limits;
    ZIntMinMaxType otherLimits;
    otherLimits.mUpper = 99;
    EXPECT_NE(limits, otherLimits);
    EXPECT_TRUE(ZDoubleRangeType() == ZDoubleRangeType());
    EXPECT_FALSE(ZIntRangeButtonType() != ZIntRangeButtonType());
}

// Copying keeps every field; assigning a list with state leaves the target's
// per-choice flags alone.
TEST(PropertyValueTypesTest, CopyAndAssignment)
{
    ZListWithStateType source;
    source.mCurrentIndex = 1;
    source.mNames = QStringList { "A", "B" };
    source.mEnabled = { true, false };
    source.mState = true;

    const ZListWithStateType copy(source);
    EXPECT_EQ(copy.mEnabled, (QList<bool> { true, false }));

    ZListWithStateType assigned;
    assigned.mEnabled = { false, false, false };
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_EQ(assigned.mEnabled, (QList<bool> { false, false, false }));

    ZCheckListWithStateType checks;
    checks.mNames = QStringList { "A" };
    checks.mChecked = { { 0, true } };
    checks.mState = true;
    checks.mLastToggled = 0;
    ZCheckListWithStateType assignedChecks;
    assignedChecks = checks;
    EXPECT_EQ(assignedChecks, checks);
    EXPECT_EQ(assignedChecks.mLastToggled, 0);
}

TEST(PropertyValueTypesTest, ListAddName)
{
    ZListType list = PropertyValueTypesTestNs::ListOf({ "A", "B", "C" }, 0);
    const ZListType before = list;
    for (int position : { 5, 3, -1 }) {
        list.AddName(QStringLiteral("X"), false, position);
        EXPECT_EQ(list, before) << position;
    }
    list.AddName(QStringLiteral("X"), false, 1);
    EXPECT_EQ(list.mNames, QStringList({ "A", "X", "C" }));
    EXPECT_EQ(list.mEnabled, (QList<bool> { true, false, true }));

    // A list built without flags gets its name replaced and no flag.
    ZListType flagless;
    flagless.mNames = QStringList { "A", "B" };
    flagless.AddName(QStringLiteral("Y"), true, 1);
    EXPECT_EQ(flagless.mNames, QStringList({ "A", "Y" }));
    EXPECT_TRUE(flagless.mEnabled.isEmpty());
}

TEST(PropertyValueTypesTest, CheckListNamesAndStates)
{
    ZCheckListType list;
    list.SetNames(QStringList { "A", "B", "C" });
    list.SetChecked(2, true);
    list.SetNames(QStringList { "D", "E" });
    EXPECT_EQ(list.mNames, QStringList({ "D", "E" }));
    EXPECT_EQ(list.mChecked, (QMap<int, bool> { { 0, false }, { 1, false }, { 2, true } }));
    ZCheckListType fresh;
    fresh.SetNames(QStringList { "D", "E" });
    EXPECT_NE(list, fresh);

    const ZCheckListType before = fresh;
    fresh.SetChecked(-1, true);
    fresh.SetChecked(2, true);
    EXPECT_EQ(fresh, before);
    fresh.SetChecked(1, true);
    EXPECT_TRUE(fresh.mChecked.value(1));
    fresh.SetChecked(1, false);
    EXPECT_EQ(fresh, before);
}

TEST(PropertyValueTypesTest, MetaTypesCompareThroughVariants)
{
    using namespace PropertyValueTypesTestNs;
    RegisterAll();
    const char* names[] = { "ZIntMinMaxType", "ZDoubleType", "ZButtonGroupType", "ZListWithStateType",
        "ZListType", "ZCheckListType", "ZCheckListWithStateType", "ZIntRangeButtonType",
        "ZIntRangeWithStateType", "ZDoubleRangeType", "ZPixmapListType", "ZIntRangeSliderType" };
    for (const char* name : names) {
        const int id = QMetaType::type(name);
        EXPECT_NE(id, QMetaType::UnknownType) << name;
        EXPECT_STREQ(QMetaType::typeName(id), name);
    }

    // Variant equality is the type's own: texts and flags left out.
    ZDoubleType a;
    a.mValue = 1.5;
    a.mText = QStringLiteral("1.5");
    ZDoubleType b = a;
    b.mText = QStringLiteral("1.50");
    EXPECT_TRUE(QVariant::fromValue(a) == QVariant::fromValue(b));
    b.mValue = 2.0;
    EXPECT_FALSE(QVariant::fromValue(a) == QVariant::fromValue(b));
    ZListWithStateType x;
    x.mEnabled = { true };
    EXPECT_TRUE(QVariant::fromValue(x) == QVariant::fromValue(ZListWithStateType()));
    ZCheckListType checks;
    checks.SetNames(QStringList { "A" });
    EXPECT_FALSE(QVariant::fromValue(checks) == QVariant::fromValue(ZCheckListType()));

    // Ordering on the documented field.
    EXPECT_EQ(Compare(ZListType(), ListOf({ "A" }, 0)), -1);
    EXPECT_EQ(Compare(ListOf({ "A", "B" }, 0), ListOf({ "Z" }, 0)), 1); // not equal, ordered by index only
    EXPECT_EQ(Compare(checks, ZCheckListType()), 1);
    ZIntRangeButtonType low;
    ZIntRangeButtonType high;
    high.mValue = 5;
    high.mMinimum = -5;
    EXPECT_EQ(Compare(low, high), -1);
    ZIntRangeWithStateType lowMinimum;
    lowMinimum.mMinimum = -5;
    EXPECT_EQ(Compare(lowMinimum, ZIntRangeWithStateType()), -1);
    ZIntMinMaxType minMax;
    minMax.mLower = 3;
    EXPECT_EQ(Compare(ZIntMinMaxType(), minMax), -1);
    EXPECT_EQ(Compare(b, a), 1);
}

// Editors convert what they receive and fall back to a default value; a
// button group is a type of its own and never passes for a plain list.
TEST(PropertyValueTypesTest, EditorsConvertOrFallBack)
{
    using namespace PropertyValueTypesTestNs;
    RegisterAll();
    ZButtonGroupType group;
    group.AddName(QStringLiteral("A"), true);
    group.mCurrentIndex = 0;
    const QVariant groupVariant = QVariant::fromValue(group);
    EXPECT_EQ(EditorValue<ZButtonGroupType>(groupVariant), group);
    EXPECT_FALSE(groupVariant.canConvert<ZListType>());
    EXPECT_EQ(EditorValue<ZListType>(groupVariant), ZListType());
    ZIntRangeSliderType slider;
    slider.mValue = 5;
    EXPECT_EQ(EditorValue<ZIntRangeButtonType>(QVariant::fromValue(slider)), ZIntRangeButtonType());
    EXPECT_EQ(EditorValue<ZDoubleType>(QVariant(42)), ZDoubleType());

    ZPixmapListType pixmaps;
    pixmaps.mCurrentIndex = 1;
    pixmaps.mFileNames = QStringList { "a.png", "b.png" };
    EXPECT_EQ(EditorValue<ZPixmapListType>(QVariant::fromValue(pixmaps)), pixmaps);
}

class DoubleTypeSetValueTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FormatTestTexts::UseEnglish()); }
};

// The text keeps the number of decimals the user typed, whatever the
// formatter's own precision; the formatter is left as it was.
TEST_F(DoubleTypeSetValueTest, TextKeepsItsDecimals)
{
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(4);
    const ZNumberFormatter before(formatter);

    struct Case
    {
        const char* text;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        { "2.50", 3.14159, "3.14" },
        { "2.5", 3.14159, "3.1" },
        { "7", 3.6, "4" },
        { "-0.125", 1.0, "1.000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZDoubleType value;
        value.mText = QString::fromLatin1(c.text);
        value.SetValue(c.value, formatter);
        EXPECT_EQ(value.mValue, c.value);
        EXPECT_EQ(value.mText.toStdString(), c.expected);
    }
    EXPECT_TRUE(formatter == before);
    EXPECT_EQ(formatter.GetFixedPrecision(), 4);
}

TEST_F(DoubleTypeSetValueTest, EmptyTextStaysEmpty)
{
    ZDoubleType value;
    value.SetValue(12.5, ZNumberFormatter());
    EXPECT_EQ(value.mValue, 12.5);
    EXPECT_TRUE(value.mText.isEmpty());
}

// A value that needs a power of ten gets one, also when the old text had
// none, and the text reads back as the new value.
TEST_F(DoubleTypeSetValueTest, PowerOfTenIsWrittenWhenNeeded)
{
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    for (const char* text : { "2.50", "2.50E3" }) {
        SCOPED_TRACE(text);
        ZDoubleType value;
        value.mText = QString::fromLatin1(text);
        value.SetValue(1.5e9, formatter);
        bool error = true;
        const double read = ZNumberFormatter::StringToNumber(value.mText, &error);
        EXPECT_FALSE(error) << value.mText.toStdString();
        EXPECT_DOUBLE_EQ(read, 1.5e9) << value.mText.toStdString();
    }
}
