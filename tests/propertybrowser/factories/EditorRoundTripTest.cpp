#include "doubles/EditorTestSupport.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZCommand.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZDoubleType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "propertybrowser/editors/ZBoolButton.h"
#include "propertybrowser/editors/ZBoolEdit.h"
#include "propertybrowser/editors/ZButtonGroupTypeComboBox.h"
#include "propertybrowser/editors/ZCheckListButton.h"
#include "propertybrowser/editors/ZCheckListWithStateButton.h"
#include "propertybrowser/editors/ZColorButton.h"
#include "propertybrowser/editors/ZColorEditWidget.h"
#include "propertybrowser/editors/ZCommandButton.h"
#include "propertybrowser/editors/ZDataTokenEditor.h"
#include "propertybrowser/editors/ZDirEditor.h"
#include "propertybrowser/editors/ZDoubleRangeSliderWidget.h"
#include "propertybrowser/editors/ZDoubleSpinBox.h"
#include "propertybrowser/editors/ZFontButtonEditor.h"
#include "propertybrowser/editors/ZFontEditWidget.h"
#include "propertybrowser/editors/ZIntRangeSliderFrame.h"
#include "propertybrowser/editors/ZIntRangeSliderWidget.h"
#include "propertybrowser/editors/ZIntRangeWithStateSliderWidget.h"
#include "propertybrowser/editors/ZListButtonGroup.h"
#include "propertybrowser/editors/ZListTypeButton.h"
#include "propertybrowser/editors/ZListTypeComboBox.h"
#include "propertybrowser/editors/ZListWithStateButton.h"
#include "propertybrowser/editors/ZPhysicalQuantityEditor.h"
#include "propertybrowser/editors/ZPixmapListTypeComboBox.h"
#include "propertybrowser/editors/ZScientificNumberEditor.h"
#include "propertybrowser/editors/ZSpinBox.h"
#include "propertybrowser/editors/ZStringEdit.h"
#include "propertybrowser/editors/ZStringLabel.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZButtonGroupPropertyManager.h"
#include "propertybrowser/managers/ZCheckListPropertyManager.h"
#include "propertybrowser/managers/ZCheckListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZDataTokenPropertyManager.h"
#include "propertybrowser/managers/ZDirPropertyManager.h"
#include "propertybrowser/managers/ZDoublePropertyManager.h"
#include "propertybrowser/managers/ZDoubleRangePropertyManager.h"
#include "propertybrowser/managers/ZDoubleTypePropertyManager.h"
#include "propertybrowser/managers/ZFontPropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZIntRangePropertyManager.h"
#include "propertybrowser/managers/ZIntRangeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZMinMaxPropertyManager.h"
#include "propertybrowser/managers/ZPhysicalQuantityPropertyManager.h"
#include "propertybrowser/managers/ZPixmapListTypePropertyManager.h"
#include "propertybrowser/managers/ZSliderTextPropertyManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>

namespace EditorRoundTripTestNs {

// Makes a factory of the pair, gives it a property holding value and
// answers whether the editor it creates is of the pair's class and survives
// a value from the model and a rebuild.
template<class Manager, class Editor, class Value> bool Pairs(const QVariant& value)
{
    Manager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Value"));
    manager.SetValue(property, value);
    ZEditorFactoryTemplate<Manager, Editor, Value> factory;
    factory.addManager(&manager);
    QWidget parent;
    QWidget* editor = factory.createEditor(property, &parent);
    if (!qobject_cast<Editor*>(editor))
        return false;
    manager.UpdateValue(property, value);
    manager.ReinitializeUI(property, value, false);
    return parent.findChildren<Editor*>().size() == 1;
}

} // namespace EditorRoundTripTestNs

using EditorRoundTripTest = LvTest::EditorTest;
using EditorRoundTripTestNs::Pairs;

// Every editor follows the protocol the factory template relies on.
TEST_F(EditorRoundTripTest, EveryValueTypeHasItsEditor)
{
    EXPECT_TRUE((Pairs<ZIntPropertyManager, ZSpinBox, int>(QVariant(3))));
    EXPECT_TRUE((Pairs<ZDoublePropertyManager, ZDoubleSpinBox, double>(QVariant(1.5))));
    EXPECT_TRUE((Pairs<ZDoubleTypePropertyManager, ZScientificNumberEditor, ZDoubleType>(
        QVariant::fromValue(ZDoubleType()))));
    EXPECT_TRUE((Pairs<ZStringPropertyManager, ZStringEdit, QString>(QVariant(QStringLiteral("a")))));
    EXPECT_TRUE((Pairs<ZStringPropertyManager, ZStringLabel, QString>(QVariant(QStringLiteral("a")))));
    EXPECT_TRUE((Pairs<ZDirPropertyManager, ZDirEditor, QDir>(QVariant::fromValue(QDir::temp()))));
    EXPECT_TRUE((Pairs<ZBoolPropertyManager, ZBoolEdit, bool>(QVariant(true))));
    EXPECT_TRUE((Pairs<ZBoolPropertyManager, ZBoolButton, bool>(QVariant(true))));
    EXPECT_TRUE((Pairs<ZColorPropertyManager, ZColorEditWidget, QColor>(QVariant(QColor(Qt::red)))));
    EXPECT_TRUE((Pairs<ZColorPropertyManager, ZColorButton, QColor>(QVariant(QColor(Qt::red)))));
    EXPECT_TRUE((Pairs<ZFontPropertyManager, ZFontEditWidget, QFont>(QVariant(QFont()))));
    EXPECT_TRUE((Pairs<ZFontPropertyManager, ZFontButtonEditor, QFont>(QVariant(QFont()))));
    EXPECT_TRUE((Pairs<ZCommandPropertyManager, ZCommandButton, ZCommand>(QVariant::fromValue(ZCommand()))));
    EXPECT_TRUE(
        (Pairs<ZListTypePropertyManager, ZListTypeComboBox, ZListType>(QVariant::fromValue(ZListType()))));
    EXPECT_TRUE((Pairs<ZButtonGroupPropertyManager, ZButtonGroupTypeComboBox, ZButtonGroupType>(
        QVariant::fromValue(ZButtonGroupType()))));
    EXPECT_TRUE((Pairs<ZPixmapListTypePropertyManager, ZPixmapListTypeComboBox, ZPixmapListType>(
        QVariant::fromValue(ZPixmapListType()))));
    EXPECT_TRUE(
        (Pairs<ZListTypePropertyManager, ZListTypeButton, ZListType>(QVariant::fromValue(ZListType()))));
    EXPECT_TRUE((Pairs<ZButtonGroupPropertyManager, ZListButtonGroup, ZButtonGroupType>(
        QVariant::fromValue(ZButtonGroupType()))));
    EXPECT_TRUE((Pairs<ZListTypeWithStatePropertyManager, ZListWithStateButton, ZListWithStateType>(
        QVariant::fromValue(ZListWithStateType()))));
    EXPECT_TRUE((Pairs<ZCheckListPropertyManager, ZCheckListButton, ZCheckListType>(
        QVariant::fromValue(ZCheckListType()))));
    EXPECT_TRUE(
        (Pairs<ZCheckListTypeWithStatePropertyManager, ZCheckListWithStateButton, ZCheckListWithStateType>(
            QVariant::fromValue(ZCheckListWithStateType()))));
    EXPECT_TRUE((Pairs<ZIntRangePropertyManager, ZIntRangeSliderWidget, ZIntRangeButtonType>(
        QVariant::fromValue(ZIntRangeButtonType()))));
    EXPECT_TRUE(
        (Pairs<ZIntRangeWithStatePropertyManager, ZIntRangeWithStateSliderWidget, ZIntRangeWithStateType>(
            QVariant::fromValue(ZIntRangeWithStateType()))));
    EXPECT_TRUE((Pairs<ZSliderTextPropertyManager, ZIntRangeSliderFrame, ZIntRangeSliderType>(
        QVariant::fromValue(ZIntRangeSliderType()))));
    EXPECT_TRUE((Pairs<ZDoubleRangePropertyManager, ZDoubleRangeSliderWidget, ZDoubleRangeType>(
        QVariant::fromValue(ZDoubleRangeType()))));
    EXPECT_TRUE((Pairs<ZDataTokenPropertyManager, ZDataTokenEditor, ZDataTokenProperty>(
        QVariant::fromValue(ZDataTokenProperty()))));
    EXPECT_TRUE((Pairs<ZPhysicalQuantityPropertyManager, ZPhysicalQuantityEditor, ZPhysicalQuantity>(
        QVariant::fromValue(ZPhysicalQuantity(1.0, ZData::UnitType::Enum(0))))));
}

// The one bool factory of a browser serves a plain bool manager and a check
// list's items at once; a tick in an item's cell reaches only its own
// manager and comes back to the check list as a change of the whole value.
TEST_F(EditorRoundTripTest, CheckListItemsEditedInBoolCells)
{
    ZBoolPropertyManager flags;
    QtProperty* flag = flags.addProperty(QStringLiteral("Grid"));
    flags.SetValue(flag, QVariant(false));
    ZCheckListPropertyManager lists;
    QtProperty* list = lists.addProperty(QStringLiteral("Columns"));
    ZCheckListType value;
    value.SetNames({ "A", "B" });
    lists.SetValue(list, QVariant::fromValue(value));

    ZEditorFactoryTemplate<ZBoolPropertyManager, ZBoolEdit, bool> factory;
    factory.addManager(&flags);
    factory.addManager(lists.subBoolPropertyManager());
    QWidget parent;
    auto* flagCell = static_cast<ZBoolEdit*>(factory.createEditor(flag, &parent));
    auto* itemCell = static_cast<ZBoolEdit*>(factory.createEditor(list->subProperties().at(1), &parent));
    ASSERT_NE(flagCell, nullptr);
    ASSERT_NE(itemCell, nullptr);

    QSignalSpy listEdits(
        &lists, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    QSignalSpy flagEdits(
        &flags, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    itemCell->setCheckState(Qt::Checked);
    ASSERT_EQ(listEdits.count(), 1);
    EXPECT_EQ(flagEdits.count(), 0);
    EXPECT_TRUE(lists.value(list).value<ZCheckListType>().mChecked.value(1));
    EXPECT_FALSE(flagCell->isChecked());

    // An outside change of the ticks reaches the cell without an edit.
    value.SetChecked(1, false);
    lists.UpdateValue(list, QVariant::fromValue(value));
    EXPECT_FALSE(itemCell->isChecked());
    EXPECT_EQ(listEdits.count(), 1);
}

// A check list on a button: a toggled entry reaches the manager once, and
// the value the manager sends back rebuilds the menu without a second edit.
TEST_F(EditorRoundTripTest, CheckListButtonRoundTrip)
{
    ZCheckListPropertyManager lists;
    QtProperty* list = lists.addProperty(QStringLiteral("View"));
    ZCheckListType value;
    value.SetNames({ "Grid", "Legend" });
    lists.SetValue(list, QVariant::fromValue(value));
    ZEditorFactoryTemplate<ZCheckListPropertyManager, ZCheckListButton, ZCheckListType> factory;
    factory.addManager(&lists);
    QWidget parent;
    auto* button = static_cast<ZCheckListButton*>(factory.createEditor(list, &parent));
    auto* inner = button->menu()->findChild<QMenu*>(QStringLiteral("CheckListButtonMenu"));
    ASSERT_NE(inner, nullptr);

    QSignalSpy edits(&lists, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    inner->actions().at(1)->trigger();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_TRUE(lists.value(list).value<ZCheckListType>().mChecked.value(1));
    EXPECT_TRUE(inner->actions().at(1)->isChecked());
    EXPECT_EQ(lists.subBoolPropertyManager()->value(list->subProperties().at(1)), QVariant(true));
}

// The limits of a min-max property edited in spin-box rows.
TEST_F(EditorRoundTripTest, MinMaxLimitsEditedInSpinBoxes)
{
    ZMinMaxPropertyManager limits;
    QtProperty* property = limits.addProperty(QStringLiteral("Exponents"));
    ZEditorFactoryTemplate<ZIntPropertyManager, ZSpinBox, int> factory;
    factory.addManager(limits.subIntPropertyManager());
    QWidget parent;
    auto* upper = static_cast<ZSpinBox*>(factory.createEditor(property->subProperties().at(1), &parent));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->value(), 100);
    QSignalSpy edits(&limits, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
    upper->setValue(80);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(limits.value(property).value<ZIntMinMaxType>().mUpper, 80);

    ZIntMinMaxType outside;
    outside.mLower = -2;
    outside.mUpper = 6;
    limits.UpdateValue(property, QVariant::fromValue(outside));
    EXPECT_EQ(upper->value(), 6);
    EXPECT_EQ(edits.count(), 1);
}
