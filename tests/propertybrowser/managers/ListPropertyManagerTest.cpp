#include "support/EnglishTexts.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZButtonGroupPropertyManager.h"
#include "propertybrowser/managers/ZCheckListPropertyManager.h"
#include "propertybrowser/managers/ZCheckListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZPixmapListTypePropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ListPropertyManagerTestNs {

class ListPropertyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
    }
};

using EditSpy = QSignalSpy;

EditSpy* SpyEdits(ZPropertyManagerBase& manager)
{
    return new QSignalSpy(
        &manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged));
}

ZListType List(int index, const QStringList& names)
{
    ZListType list;
    list.mCurrentIndex = index;
    list.mNames = names;
    return list;
}

ZCheckListType CheckList(const QStringList& names, const QList<int>& ticked)
{
    ZCheckListType list;
    list.SetNames(names);
    for (int i : ticked)
        list.SetChecked(i, true);
    return list;
}

ZProperty* Z(QtProperty* property)
{
    return static_cast<ZProperty*>(property);
}

} // namespace ListPropertyManagerTestNs

using ListPropertyManagerTest = ListPropertyManagerTestNs::ListPropertyManagerTest;
using ListPropertyManagerTestNs::CheckList;
using ListPropertyManagerTestNs::List;
using ListPropertyManagerTestNs::Z;

TEST_F(ListPropertyManagerTest, ListTextIsTheChosenName)
{
    ZListTypePropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Style"));
    struct Case
    {
        int index;
        bool mixed;
        QString text;
    };
    const Case cases[] = { { 1, false, "Bars" }, { -1, false, "" }, { 5, false, "" },
        { 0, true, PropertyUtils::sMixedValueFormat.arg("Lines") } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Z(property)->SetDuplicateValue(c.mixed);
        manager.SetValue(property, QVariant::fromValue(List(c.index, { "Lines", "Bars" })));
        EXPECT_EQ(property->valueText(), c.text);
    }

    // A button group is no ZListType: its text is empty.
    ZButtonGroupPropertyManager groups;
    QtProperty* group = groups.addProperty(QStringLiteral("Mode"));
    ZButtonGroupType value;
    value.mCurrentIndex = 0;
    value.mNames = QStringList { "A" };
    groups.SetValue(group, QVariant::fromValue(value));
    EXPECT_EQ(groups.value(group).value<ZButtonGroupType>().mNames, QStringList { "A" });
    EXPECT_TRUE(group->valueText().isEmpty());
}

TEST_F(ListPropertyManagerTest, PixmapListIconIsTheChosenImage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("red.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));

    ZPixmapListTypePropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Marker"));
    ZPixmapListType value;
    value.mFileNames = QStringList { file };
    value.mCurrentIndex = 0;
    manager.SetValue(property, QVariant::fromValue(value));
    EXPECT_FALSE(property->valueIcon().isNull());
    value.mCurrentIndex = -1;
    manager.SetValue(property, QVariant::fromValue(value));
    EXPECT_TRUE(property->valueIcon().isNull());
}

TEST_F(ListPropertyManagerTest, CheckListItemsFollowTheNames)
{
    ZCheckListPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Columns"));
    EXPECT_TRUE(property->subProperties().isEmpty());

    manager.SetValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, { 0, 2 })));
    EXPECT_EQ(property->valueText(), QStringLiteral("A,C"));
    const QList<QtProperty*> items = property->subProperties();
    ASSERT_EQ(items.size(), 3);
    ZBoolPropertyManager* itemManager = manager.subBoolPropertyManager();
    EXPECT_EQ(items.at(1)->displayName(), QStringLiteral("B"));
    EXPECT_EQ(itemManager->value(items.at(0)), QVariant(true));
    EXPECT_EQ(itemManager->value(items.at(1)), QVariant(false));

    // Other ticks, same names: the items stay and take the new ticks.
    manager.SetValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, { 1 })));
    EXPECT_EQ(property->subProperties(), items);
    EXPECT_EQ(itemManager->value(items.at(0)), QVariant(false));
    EXPECT_EQ(itemManager->value(items.at(1)), QVariant(true));
    manager.SetValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, {})));
    EXPECT_TRUE(property->valueText().isEmpty());

    // Other names replace every item.
    QSignalSpy destroyed(itemManager, &QtAbstractPropertyManager::propertyDestroyed);
    manager.SetValue(property, QVariant::fromValue(CheckList({ "X", "Y" }, { 1 })));
    EXPECT_EQ(destroyed.count(), 3);
    ASSERT_EQ(property->subProperties().size(), 2);
    EXPECT_EQ(property->subProperties().at(1)->displayName(), QStringLiteral("Y"));
    EXPECT_EQ(itemManager->value(property->subProperties().at(1)), QVariant(true));

    // Mixed: the ticked names in the mixed-value format.
    Z(property)->SetDuplicateValue(true);
    EXPECT_EQ(property->valueText(), PropertyUtils::sMixedValueFormat.arg("Y"));
}

TEST_F(ListPropertyManagerTest, TickingAnItemEditsTheWholeCheckListOnce)
{
    ZCheckListPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Columns"));
    manager.SetValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, { 0 })));
    std::unique_ptr<QSignalSpy> edits(ListPropertyManagerTestNs::SpyEdits(manager));

    manager.subBoolPropertyManager()->SetValue(property->subProperties().at(2), QVariant(true));
    ASSERT_EQ(edits->count(), 1);
    EXPECT_EQ(edits->at(0).at(1).value<ZCheckListType>(), CheckList({ "A", "B", "C" }, { 0, 2 }));
    EXPECT_EQ(manager.value(property).value<ZCheckListType>(), CheckList({ "A", "B", "C" }, { 0, 2 }));

    // A refresh from the objects moves the items without any edit.
    QSignalSpy updates(&manager, &ZPropertyManagerBase::UpdateUI);
    manager.UpdateValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, { 1 })));
    EXPECT_EQ(edits->count(), 1);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(manager.subBoolPropertyManager()->value(property->subProperties().at(1)), QVariant(true));

    // An item deleted elsewhere is skipped from then on.
    delete property->subProperties().at(0);
    manager.SetValue(property, QVariant::fromValue(CheckList({ "A", "B", "C" }, { 0, 1 })));
    EXPECT_EQ(edits->count(), 2);

    // Releasing the property releases its items.
    QSignalSpy destroyed(manager.subBoolPropertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    delete property;
    EXPECT_EQ(destroyed.count(), 2);
    EXPECT_TRUE(manager.subBoolPropertyManager()->properties().isEmpty());
}

TEST_F(ListPropertyManagerTest, ListWithStatePartsFlowBackIntoTheWhole)
{
    ZListTypeWithStatePropertyManager manager;
    auto* property = Z(manager.addProperty(QStringLiteral("Channel")));
    property->SetStateDisplayName(QStringLiteral("On"));
    property->SetListDisplayName(QStringLiteral("Channel"));
    ASSERT_EQ(property->subProperties().size(), 2);
    QtProperty* state = property->subProperties().at(0);
    QtProperty* choice = property->subProperties().at(1);
    EXPECT_TRUE(property->valueText().isEmpty());

    ZListWithStateType value;
    value.mNames = QStringList { "A", "B" };
    value.mCurrentIndex = 0;
    manager.SetValue(property, QVariant::fromValue(value));
    EXPECT_EQ(state->displayName(), QStringLiteral("On"));
    EXPECT_EQ(choice->displayName(), QStringLiteral("Channel"));
    EXPECT_EQ(manager.subEnumPropertyManager()->value(choice).value<ZListType>(), List(0, { "A", "B" }));

    // Only the state changes: the choice manager emits nothing.
    std::unique_ptr<QSignalSpy> choiceEdits(
        ListPropertyManagerTestNs::SpyEdits(*manager.subEnumPropertyManager()));
    std::unique_ptr<QSignalSpy> edits(ListPropertyManagerTestNs::SpyEdits(manager));
    value.mState = true;
    manager.SetValue(property, QVariant::fromValue(value));
    EXPECT_EQ(choiceEdits->count(), 0);
    EXPECT_EQ(manager.subStatePropertyManager()->value(state), QVariant(true));
    EXPECT_EQ(edits->count(), 1);

    // Another entry chosen in the choice sub-property: only the index of the
    // whole changes; names stay the owner's.
    manager.subEnumPropertyManager()->SetValue(choice, QVariant::fromValue(List(1, { "other" })));
    ASSERT_EQ(edits->count(), 2);
    const ZListWithStateType whole = manager.value(property).value<ZListWithStateType>();
    EXPECT_EQ(whole.mCurrentIndex, 1);
    EXPECT_EQ(whole.mNames, QStringList({ "A", "B" }));
    EXPECT_TRUE(whole.mState);

    // The state switched in its sub-property.
    manager.subStatePropertyManager()->SetValue(state, QVariant(false));
    ASSERT_EQ(edits->count(), 3);
    EXPECT_FALSE(manager.value(property).value<ZListWithStateType>().mState);

    // Rebuilding gives each part its own value.
    QSignalSpy stateRebuilds(
        manager.subStatePropertyManager(), &ZPropertyManagerBase::ReinitializePropertyUI);
    value.mState = true;
    manager.ReinitializeUI(property, QVariant::fromValue(value), false);
    EXPECT_EQ(stateRebuilds.count(), 1);
    EXPECT_EQ(manager.subStatePropertyManager()->value(state), QVariant(true));
    EXPECT_EQ(manager.subEnumPropertyManager()->value(choice).value<ZListType>(), List(0, { "A", "B" }));

    QSignalSpy stateGone(manager.subStatePropertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    QSignalSpy choiceGone(manager.subEnumPropertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    delete property;
    EXPECT_EQ(stateGone.count(), 1);
    EXPECT_EQ(choiceGone.count(), 1);
}

TEST_F(ListPropertyManagerTest, CheckListWithStatePartsFlowBackIntoTheWhole)
{
    ZCheckListTypeWithStatePropertyManager manager;
    auto* property = Z(manager.addProperty(QStringLiteral("View")));
    ASSERT_EQ(property->subProperties().size(), 2);
    QtProperty* state = property->subProperties().at(0);
    QtProperty* checkList = property->subProperties().at(1);
    EXPECT_EQ(state->propertyName(), QStringLiteral("StateProperty"));
    EXPECT_EQ(checkList->propertyName(), QStringLiteral("BoolProperty"));

    ZCheckListWithStateType value;
    value.mNames = QStringList { "Grid", "Legend" };
    value.mChecked = CheckList(value.mNames, { 0 }).mChecked;
    manager.SetValue(property, QVariant::fromValue(value));
    ZCheckListPropertyManager* lists = manager.subCheckListPropertyManager();
    EXPECT_EQ(lists->value(checkList).value<ZCheckListType>(), CheckList({ "Grid", "Legend" }, { 0 }));

    // A tick in the check list's item reaches the owner as one edit.
    std::unique_ptr<QSignalSpy> edits(ListPropertyManagerTestNs::SpyEdits(manager));
    lists->subBoolPropertyManager()->SetValue(checkList->subProperties().at(1), QVariant(true));
    ASSERT_EQ(edits->count(), 1);
    EXPECT_EQ(manager.value(property).value<ZCheckListWithStateType>().mChecked.value(1), true);

    // The state switched in its sub-property.
    manager.subStatePropertyManager()->SetValue(state, QVariant(true));
    ASSERT_EQ(edits->count(), 2);
    EXPECT_TRUE(manager.value(property).value<ZCheckListWithStateType>().mState);

    // An outside change of the ticks shows in the check-list items.
    value.mChecked.insert(0, false);
    value.mState = true;
    manager.UpdateValue(property, QVariant::fromValue(value));
    EXPECT_EQ(edits->count(), 2);
    EXPECT_EQ(lists->subBoolPropertyManager()->value(checkList->subProperties().at(0)), QVariant(false));

    QSignalSpy stateGone(manager.subStatePropertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    QSignalSpy listGone(lists, &QtAbstractPropertyManager::propertyDestroyed);
    delete property;
    EXPECT_EQ(stateGone.count(), 1);
    EXPECT_EQ(listGone.count(), 1);
}
