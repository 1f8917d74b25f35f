#include "support/EnglishTexts.h"

#include "base/format/ZNumberFormatter.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "propertybrowser/managers/ZDoubleRangePropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZIntRangePropertyManager.h"
#include "propertybrowser/managers/ZIntRangeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZMinMaxPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/managers/ZSliderTextPropertyManager.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace RangePropertyManagerTestNs {

class RangePropertyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
    }
};

ZIntMinMaxType Limits(int lower, int upper)
{
    ZIntMinMaxType limits;
    limits.mLower = lower;
    limits.mUpper = upper;
    return limits;
}

} // namespace RangePropertyManagerTestNs

using RangePropertyManagerTest = RangePropertyManagerTestNs::RangePropertyManagerTest;
using RangePropertyManagerTestNs::Limits;

TEST_F(RangePropertyManagerTest, LimitsTexts)
{
    ZIntRangePropertyManager ints;
    auto* integer = static_cast<ZProperty*>(ints.addProperty(QStringLiteral("Rate")));
    EXPECT_TRUE(integer->valueText().isEmpty());
    ZIntRangeButtonType range;
    range.mValue = 40;
    ints.SetValue(integer, QVariant::fromValue(range));
    EXPECT_EQ(integer->valueText(), PropertyUtils::sRangedPropertyFormat.arg("0", "100", ""));
    integer->SetDuplicateValue(true);
    EXPECT_EQ(integer->valueText(),
        PropertyUtils::sRangedPropertyFormat.arg("0", "100", PropertyUtils::sMixedValueLabel));

    ZIntRangeWithStatePropertyManager states;
    QtProperty* withState = states.addProperty(QStringLiteral("Gate"));
    ZIntRangeWithStateType stateRange;
    stateRange.mMinimum = -5;
    stateRange.mMaximum = 5;
    states.SetValue(withState, QVariant::fromValue(stateRange));
    EXPECT_EQ(withState->valueText(), PropertyUtils::sRangedPropertyFormat.arg("-5", "5", ""));

    ZDoubleRangePropertyManager doubles;
    QtProperty* real = doubles.addProperty(QStringLiteral("Gain"));
    ZDoubleRangeType doubleRange;
    doubleRange.mMinimum = 0.5;
    doubleRange.mMaximum = 2;
    doubles.SetValue(real, QVariant::fromValue(doubleRange));
    EXPECT_EQ(real->valueText(),
        PropertyUtils::sRangedPropertyFormat.arg(ZNumberFormatter::DoubleToString(0.5, true, 6, false, true),
            ZNumberFormatter::DoubleToString(2, true, 6, false, true), ""));
    EXPECT_EQ(real->valueText(), QStringLiteral("0.5 to 2"));

    // The slider-text manager stores its values but shows no text.
    ZSliderTextPropertyManager sliders;
    QtProperty* slider = sliders.addProperty(QStringLiteral("Speed"));
    sliders.SetValue(slider, QVariant::fromValue(ZIntRangeSliderType()));
    EXPECT_TRUE(sliders.value(slider).isValid());
    EXPECT_TRUE(slider->valueText().isEmpty());
}

TEST_F(RangePropertyManagerTest, MinMaxEditsPassThroughTheLimits)
{
    ZMinMaxPropertyManager manager;
    auto* property = static_cast<ZProperty*>(manager.addProperty(QStringLiteral("Exponents")));
    ASSERT_EQ(property->subProperties().size(), 2);
    QtProperty* lower = property->subProperties().at(0);
    QtProperty* upper = property->subProperties().at(1);
    ZIntPropertyManager* limits = manager.subIntPropertyManager();
    EXPECT_EQ(manager.value(property).value<ZIntMinMaxType>(), Limits(0, 100));
    EXPECT_EQ(limits->value(lower), QVariant(0));
    EXPECT_EQ(limits->value(upper), QVariant(100));
    EXPECT_EQ(property->valueText(), PropertyUtils::sRangedPropertyFormat.arg("0", "100", ""));

    QSignalSpy edits(&manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    manager.SetValue(property, QVariant::fromValue(Limits(10, 50)));
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.at(0).at(1).value<ZIntMinMaxType>(), Limits(10, 100));
    EXPECT_EQ(edits.at(1).at(1).value<ZIntMinMaxType>(), Limits(10, 50));

    edits.clear();
    manager.SetValue(property, QVariant::fromValue(Limits(10, 60)));
    ASSERT_EQ(edits.count(), 1);

    // An edit of the upper row sets the whole value.
    edits.clear();
    limits->SetValue(upper, QVariant(80));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(manager.value(property).value<ZIntMinMaxType>(), Limits(10, 80));

    // Display names come from the attributes only when they are present.
    const QString lowerName = lower->displayName();
    property->SetAttribute(QStringLiteral("rangeUpperString"), QStringLiteral("Highest"));
    manager.SetValue(property, QVariant::fromValue(Limits(1, 2)));
    EXPECT_EQ(upper->displayName(), QStringLiteral("Highest"));
    EXPECT_EQ(lower->displayName(), lowerName);
}

TEST_F(RangePropertyManagerTest, MinMaxRefreshRecordsNoEdit)
{
    ZMinMaxPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Exponents"));
    QSignalSpy edits(&manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    QSignalSpy updates(&manager, &ZPropertyManagerBase::UpdateUI);
    QSignalSpy limitUpdates(manager.subIntPropertyManager(), &ZPropertyManagerBase::UpdateUI);

    manager.UpdateValue(property, QVariant::fromValue(Limits(-3, 100)));
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(limitUpdates.count(), 1); // only the changed lower limit
    EXPECT_EQ(manager.value(property).value<ZIntMinMaxType>(), Limits(-3, 100));

    // Values of another type and foreign properties are ignored.
    manager.SetValue(property, QVariant(7));
    EXPECT_EQ(manager.value(property).value<ZIntMinMaxType>(), Limits(-3, 100));

    QSignalSpy gone(manager.subIntPropertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    delete property;
    EXPECT_EQ(gone.count(), 2);
}
