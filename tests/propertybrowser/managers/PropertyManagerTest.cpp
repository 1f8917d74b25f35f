#include "datarepository/doubles/FakeRepository.h"
#include "datarepository/doubles/TestDataSource.h"
#include "support/EnglishTexts.h"

#include "base/text/QStringHelper.h"

#include "base/types/ZCommand.h"
#include "base/types/ZDoubleType.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZDataTokenPropertyManager.h"
#include "propertybrowser/managers/ZDoublePropertyManager.h"
#include "propertybrowser/managers/ZDoubleTypePropertyManager.h"
#include "propertybrowser/managers/ZFontPropertyManager.h"
#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QColor>
#include <QFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace PropertyManagerTestNs {

// English texts (number formatting, the mixed-value texts) for every test.
class PropertyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZPropertyValueTypes::Register();
    }
};

// Records the base manager's signals in the order they come.
QStringList RecordSignals(ZPropertyManagerBase& manager, QStringList& log)
{
    QObject::connect(
        &manager, &ZPropertyManagerBase::propertyChanged, [&log](QtProperty*) { log << "changed"; });
    QObject::connect(&manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        [&log](QtProperty*, const QVariant& value) { log << QStringLiteral("value:") + value.toString(); });
    QObject::connect(&manager, qOverload<QtProperty*>(&ZPropertyManagerBase::ValueChanged),
        [&log](QtProperty*) { log << "value"; });
    QObject::connect(&manager, &ZPropertyManagerBase::UpdateUI, [&log](QtProperty*) { log << "update"; });
    QObject::connect(&manager, &ZPropertyManagerBase::ReinitializePropertyUI,
        [&log](QtProperty*) { log << "reinitialize"; });
    return log;
}

} // namespace PropertyManagerTestNs

using PropertyManagerTest = PropertyManagerTestNs::PropertyManagerTest;

TEST_F(PropertyManagerTest, UpdateProtocolSignals)
{
    ZIntPropertyManager manager;
    QStringList log;
    PropertyManagerTestNs::RecordSignals(manager, log);
    QtProperty* property = manager.addProperty(QStringLiteral("Count"));
    EXPECT_FALSE(manager.value(property).isValid());
    log.clear(); // naming the new property announced it twice

    manager.SetValue(property, QVariant(4));
    EXPECT_EQ(log, QStringList({ "changed", "value:4", "value" }));
    log.clear();
    manager.SetValue(property, QVariant(4));
    EXPECT_TRUE(log.isEmpty());

    manager.UpdateValue(property, QVariant(5));
    EXPECT_EQ(log, QStringList({ "changed", "update" }));
    log.clear();
    manager.ReinitializeUI(property, QVariant(5), false);
    EXPECT_EQ(log, QStringList({ "changed", "reinitialize" }));
    EXPECT_EQ(manager.value(property), QVariant(5));

    // A property of another manager is not held.
    ZIntPropertyManager other;
    QtProperty* foreign = other.addProperty(QStringLiteral("Count"));
    log.clear();
    manager.SetValue(foreign, QVariant(1));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(manager.value(foreign).isValid());
}

// Every press of a command button is a change: two presses, two edits.
TEST_F(PropertyManagerTest, CommandPressesAreNeverEqual)
{
    ZCommandPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Reset"));
    QSignalSpy edits(&manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    manager.SetValue(property, QVariant::fromValue(ZCommand()));
    manager.SetValue(property, QVariant::fromValue(ZCommand()));
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(PropertyManagerTest, SameNamedPropertiesAndRelease)
{
    ZIntPropertyManager manager;
    QtProperty* first = manager.addProperty(QStringLiteral("Count"));
    QtProperty* second = manager.addProperty(QStringLiteral("Count"));
    EXPECT_EQ(manager.ContainsProperty(QStringLiteral("Count")), QList<QtProperty*>({ second, first }));
    delete first;
    EXPECT_TRUE(manager.ContainsProperty(QStringLiteral("Count")).isEmpty());
}

TEST_F(PropertyManagerTest, PropertyAttributesAndChoiceNames)
{
    ZGroupPropertyManager manager;
    auto* property = static_cast<ZProperty*>(manager.addProperty(QStringLiteral("Form")));
    EXPECT_FALSE(property->hasValue());
    EXPECT_EQ(property->GetMaxWidgetWidth(), -1);
    property->SetMaxWidgetWidth(250);
    EXPECT_EQ(property->GetMaxWidgetWidth(), 250);
    EXPECT_EQ(property->GetAttribute(QStringLiteral("maxWidgetWidth")), QVariant(QStringLiteral("250")));
    EXPECT_FALSE(property->IsMenuSeparatorAfter());
    property->SetAttribute(QStringLiteral("menuSeperatorAfter"), QStringLiteral("true"));
    EXPECT_TRUE(property->IsMenuSeparatorAfter());

    property->SetEnumNames({}); // equal to the empty list: value untouched
    EXPECT_FALSE(property->GetValue().isValid());
    property->SetAttribute(QStringLiteral("enumNames"), QStringList({ "Circle", "Line" }));
    EXPECT_EQ(property->GetEnumNames(), QStringList({ "Circle", "Line" }));
    EXPECT_EQ(property->GetValue(), QVariant(0));
    EXPECT_FALSE(property->GetAttribute(QStringLiteral("enumNames")).isValid());
    property->SetEnumNames({});
    EXPECT_EQ(property->GetValue(), QVariant(-1));
}

TEST_F(PropertyManagerTest, DuplicateMarkReachesTheWholeSubtree)
{
    ZGroupPropertyManager manager;
    auto* top = static_cast<ZProperty*>(manager.addProperty(QStringLiteral("Top")));
    auto* middle = static_cast<ZProperty*>(manager.addProperty(QStringLiteral("Middle")));
    auto* bottom = static_cast<ZProperty*>(manager.addProperty(QStringLiteral("Bottom")));
    top->addSubProperty(middle);
    middle->addSubProperty(bottom);
    EXPECT_TRUE(top->valueText().isEmpty());
    top->SetDuplicateValue(true);
    EXPECT_TRUE(middle->IsDuplicateValue());
    EXPECT_TRUE(bottom->IsDuplicateValue());
    EXPECT_EQ(top->valueText(), PropertyUtils::sMixedValueLabel);
    EXPECT_FALSE(PropertyUtils::sMixedValueLabel.isEmpty());
}

// The value text of each scalar kind, plain and mixed.
TEST_F(PropertyManagerTest, ScalarValueTexts)
{
    ZIntPropertyManager ints;
    ZDoublePropertyManager doubles;
    ZDoubleTypePropertyManager doubleTypes;
    ZStringPropertyManager strings;
    ZFontPropertyManager fonts;
    ZDataTokenPropertyManager tokens;
    QFont font(QStringLiteral("Sans Serif"), 12);
    const QString fontText = QStringLiteral("[%1]").arg(font.family());
    ZDoubleType typed;
    typed.mValue = 3.0;
    typed.mText = QStringLiteral("1.50");
    ZDoubleType untyped;
    untyped.mValue = 2.0;
    const ZDataTokenProperty someToken(
        ZDataToken(ExperimentUID(QUuid::createUuid()), ExperimentUID(),
            ZData::DataSourceType::SensorMeasurement, ZData::UnitType::Enum(0)),
        QUuid());

    struct Case
    {
        const char* name;
        ZPropertyManagerBase* manager;
        QVariant value;
        bool withFormat;
        bool mixed;
        QString text;
    };
    const Case cases[] = {
        { "int", &ints, QVariant(1234), false, false, QStringLiteral("1234") },
        { "int mixed", &ints, QVariant(1234), false, true,
            PropertyUtils::sMixedValueFormat.arg(QStringLiteral("1234")) },
        { "double without format", &doubles, QVariant(1.5), false, false, QString() },
        { "double", &doubles, QVariant(1.5), true, false, QStringLiteral("1.50") },
        { "double mixed", &doubles, QVariant(1.5), true, true,
            QStringLiteral("1.50") + PropertyUtils::sMixedValueFormat.arg(QString()) },
        { "typed double keeps its text", &doubleTypes, QVariant::fromValue(typed), true, false,
            QStringLiteral("1.50") },
        { "typed double without text", &doubleTypes, QVariant::fromValue(untyped), true, false,
            QStringLiteral("2.00") },
        { "string", &strings, QVariant(QStringLiteral("abc")), false, false, QStringLiteral("abc") },
        { "string mixed", &strings, QVariant(QStringLiteral("abc")), false, true,
            PropertyUtils::sMixedValueLabel },
        { "font", &fonts, QVariant(font), false, false, fontText },
        { "font mixed", &fonts, QVariant(font), false, true, PropertyUtils::sMixedValueFormat.arg(fontText) },
        { "no token", &tokens, QVariant::fromValue(ZDataTokenProperty()), false, false,
            QStringLiteral("None") },
        { "not a token", &tokens, QVariant(5), false, false, QStringLiteral("None") },
        { "token without source", &tokens, QVariant::fromValue(someToken), false, false, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* property = static_cast<ZProperty*>(c.manager->addProperty(QString::fromLatin1(c.name)));
        if (c.withFormat) {
            property->SetAttribute(QStringLiteral("precision"), 2);
            property->SetAttribute(QStringLiteral("exponent"), 0);
        }
        property->SetDuplicateValue(c.mixed);
        c.manager->SetValue(property, c.value);
        EXPECT_EQ(property->valueText(), c.text);
    }
}

TEST_F(PropertyManagerTest, ValueIcons)
{
    ZBoolPropertyManager bools;
    QtProperty* flag = bools.addProperty(QStringLiteral("Shown"));
    EXPECT_TRUE(flag->valueIcon().isNull());
    bools.SetValue(flag, QVariant(true));
    const QImage ticked = flag->valueIcon().pixmap(16).toImage();
    bools.SetValue(flag, QVariant(false));
    EXPECT_NE(flag->valueIcon().pixmap(16).toImage(), ticked);

    ZColorPropertyManager colours;
    QtProperty* colour = colours.addProperty(QStringLiteral("Colour"));
    EXPECT_TRUE(colour->valueIcon().isNull());
    colours.SetValue(colour, QVariant(QColor(Qt::blue)));
    EXPECT_EQ(colour->valueIcon().pixmap(12).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(PropertyManagerTest, RegularExpressionTravelsThroughTheValue)
{
    ZStringPropertyManager strings;
    auto* property = static_cast<ZProperty*>(strings.addProperty(QStringLiteral("Label")));
    QSignalSpy rebuilt(&strings, &ZPropertyManagerBase::ReinitializePropertyUI);
    const QRegularExpression digits(QStringLiteral("[0-9]+"));
    property->SetRegularExpression(digits);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(property->GetRegularExpression(), digits);
    EXPECT_EQ(strings.value(property).toRegularExpression(), digits);
    property->SetRegularExpression(digits); // unchanged: nothing
    EXPECT_EQ(rebuilt.count(), 1);
    strings.SetValue(property, QStringLiteral("42"));
    EXPECT_EQ(strings.value(property), QVariant(QStringLiteral("42")));
    delete property;
    EXPECT_EQ(strings.GetRegularExpression(property), QRegularExpression());
}

TEST_F(PropertyManagerTest, DataTokenShowsMeasurementNameAndUnit)
{
    FakeRepository repository;
    TestDataSource source;
    source.SetLongName(QStringLiteral("Temperature"));
    source.SetCustomUnit(QStringLiteral("°C"), false);
    repository.mLive.insert(source.GetDataSourceEUID(), &source);
    ZDataTokenPropertyManager tokens;
    QtProperty* property = tokens.addProperty(QStringLiteral("Measurement"));
    tokens.SetValue(property,
        QVariant::fromValue(
            ZDataTokenProperty(ZDataToken(source.GetDataSourceEUID(), ExperimentUID(),
                                   ZData::DataSourceType::SensorMeasurement, ZData::UnitType::Enum(0)),
                QUuid())));
    EXPECT_EQ(property->valueText(),
        QStringHelper::BuildMeasurementUnitName(
            QStringLiteral("Temperature"), QStringLiteral("°C"), false, false));
    EXPECT_TRUE(property->valueText().contains(QStringLiteral("Temperature")));
}
