#include "doubles/RecordingBrowser.h"

#include "propertybrowser/model/QtAbstractEditorFactoryBase.h"
#include "propertybrowser/model/QtAbstractPropertyManager.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace PropertyModelTestNs {

class PlainManager : public QtAbstractPropertyManager
{
public:
    QStringList mUninitialized;

protected:
    void initializeProperty(QtProperty*) override { }
    void uninitializeProperty(QtProperty* property) override { mUninitialized << property->propertyName(); }
};

// Makes labels and records the managers it is told to forget.
class LabelFactory : public QtAbstractEditorFactoryBase
{
public:
    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        return new QLabel(property->propertyName(), parent);
    }
    QList<QtAbstractPropertyManager*> mForgotten;

protected:
    void forgetManager(QtAbstractPropertyManager* manager) override { mForgotten << manager; }
    void managerDestroyed(QObject*) override { }
};

QStringList Names(const QList<QtProperty*>& properties)
{
    QStringList names;
    for (QtProperty* property : properties)
        names << property->propertyName();
    return names;
}

} // namespace PropertyModelTestNs

TEST(QtProperty, NewPropertyDefaults)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Rate"));
    EXPECT_EQ(property->propertyName(), QStringLiteral("Rate"));
    EXPECT_EQ(property->displayName(), QStringLiteral("Rate"));
    EXPECT_TRUE(property->isEnabled());
    EXPECT_TRUE(property->isVisible());
    EXPECT_FALSE(property->isModified());
    EXPECT_FALSE(property->isConstant());
    EXPECT_TRUE(property->subProperties().isEmpty());
    EXPECT_EQ(property->propertyManager(), &manager);
    EXPECT_TRUE(manager.properties().contains(property));
}

TEST(QtProperty, ConstantPropertyRefusesEnabling)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Rate"));
    QSignalSpy changed(&manager, &QtAbstractPropertyManager::propertyChanged);
    property->setConstant(true);
    EXPECT_FALSE(property->isEnabled());
    EXPECT_EQ(changed.count(), 1);
    property->setEnabled(true);
    EXPECT_FALSE(property->isEnabled());
    EXPECT_EQ(changed.count(), 1);
    property->setConstant(false);
    EXPECT_TRUE(property->isEnabled());
    EXPECT_EQ(changed.count(), 2);
    property->setToolTip(QString()); // unchanged: nothing
    EXPECT_EQ(changed.count(), 2);
}

TEST(QtProperty, SubPropertyInsertionRules)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    QtProperty* a = manager.addProperty(QStringLiteral("A"));
    QtProperty* b = manager.addProperty(QStringLiteral("B"));
    QtProperty* x = manager.addProperty(QStringLiteral("X"));
    QtProperty* y = manager.addProperty(QStringLiteral("Y"));
    QSignalSpy inserted(&manager, &QtAbstractPropertyManager::propertyInserted);
    QSignalSpy removed(&manager, &QtAbstractPropertyManager::propertyRemoved);

    a->addSubProperty(y);
    a->insertSubProperty(x, b); // b is no sub-property: front, null after
    EXPECT_EQ(PropertyModelTestNs::Names(a->subProperties()), QStringList({ "X", "Y" }));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(1).at(2).value<QtProperty*>(), nullptr);

    a->addSubProperty(x); // already there
    b->addSubProperty(a);
    a->addSubProperty(b); // a cycle
    a->addSubProperty(a);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(PropertyModelTestNs::Names(a->subProperties()), QStringList({ "X", "Y" }));

    b->removeSubProperty(x); // not b's: signal only
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(PropertyModelTestNs::Names(b->subProperties()), QStringList({ "A" }));
}

TEST(QtAbstractPropertyBrowser, SharedSubPropertyHasOneItemPerParent)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    LvTest::RecordingBrowser browser;
    QtProperty* a = manager.addProperty(QStringLiteral("A"));
    QtProperty* b = manager.addProperty(QStringLiteral("B"));
    QtProperty* c = manager.addProperty(QStringLiteral("C"));
    a->addSubProperty(c);
    b->addSubProperty(c);
    browser.addProperty(a);
    browser.addProperty(b);
    EXPECT_EQ(browser.items(c).size(), 2);
    EXPECT_EQ(
        browser.mEvents, QStringList({ "inserted:A/-", "inserted:C/-", "inserted:B/A", "inserted:C/-" }));

    browser.mEvents.clear();
    a->removeSubProperty(c);
    ASSERT_EQ(browser.items(c).size(), 1);
    EXPECT_EQ(browser.items(c).first()->parent()->property(), b);

    QtProperty* d = manager.addProperty(QStringLiteral("D"));
    b->addSubProperty(d);
    EXPECT_EQ(browser.mEvents, QStringList({ "removed:C", "inserted:D/C" }));

    QSignalSpy destroyed(&manager, &QtAbstractPropertyManager::propertyDestroyed);
    browser.mEvents.clear();
    delete c;
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(browser.items(c).isEmpty());
    EXPECT_EQ(browser.mEvents, QStringList({ "removed:C" }));
    EXPECT_EQ(manager.mUninitialized, QStringList({ "C" }));
}

TEST(QtAbstractPropertyBrowser, TopLevelInsertionOrderAndRemoval)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    LvTest::RecordingBrowser browser;
    QtProperty* p = manager.addProperty(QStringLiteral("P"));
    QtProperty* q = manager.addProperty(QStringLiteral("Q"));
    QtProperty* r = manager.addProperty(QStringLiteral("R"));
    QtProperty* child = manager.addProperty(QStringLiteral("Child"));
    QtProperty* grandChild = manager.addProperty(QStringLiteral("GrandChild"));
    child->addSubProperty(grandChild);
    r->addSubProperty(child);

    EXPECT_NE(browser.addProperty(q), nullptr);
    EXPECT_EQ(browser.addProperty(q), nullptr);
    EXPECT_NE(browser.insertProperty(p, r), nullptr); // r is not top-level: front
    browser.addProperty(r);
    EXPECT_EQ(PropertyModelTestNs::Names(browser.properties()), QStringList({ "P", "Q", "R" }));
    ASSERT_EQ(browser.topLevelItems().size(), 3);
    EXPECT_EQ(browser.topLevelItems().first()->property(), p);

    browser.mEvents.clear();
    browser.removeProperty(child); // not top-level: nothing
    EXPECT_TRUE(browser.mEvents.isEmpty());
    browser.clear();
    EXPECT_EQ(browser.mEvents,
        QStringList({ "removed:GrandChild", "removed:Child", "removed:R", "removed:Q", "removed:P" }));
    EXPECT_TRUE(browser.topLevelItems().isEmpty());

    // A change reaches the items only while the browser shows the property.
    browser.addProperty(p);
    browser.mEvents.clear();
    p->setDisplayName(QStringLiteral("Shown"));
    q->setDisplayName(QStringLiteral("Hidden"));
    EXPECT_EQ(browser.mEvents, QStringList({ "changed:P" }));
}

TEST(QtAbstractPropertyBrowser, CurrentItemSignalsOnlyOnChange)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    LvTest::RecordingBrowser browser;
    QtBrowserItem* item = browser.addProperty(manager.addProperty(QStringLiteral("P")));
    QSignalSpy changed(&browser, &QtAbstractPropertyBrowser::currentItemChanged);
    browser.setCurrentItem(item);
    browser.setCurrentItem(item);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(browser.currentItem(), item);
}

TEST(QtAbstractPropertyBrowser, FactoryRegistryPairsOncePerManager)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    PropertyModelTestNs::PlainManager manager;
    PropertyModelTestNs::LabelFactory factory;
    PropertyModelTestNs::LabelFactory other;
    LvTest::RecordingBrowser first;
    LvTest::RecordingBrowser second;
    EXPECT_TRUE(first.addFactory(&manager, &factory));
    EXPECT_FALSE(second.addFactory(&manager, &factory));
    EXPECT_FALSE(first.addFactory(&manager, &factory));

    QtProperty* property = manager.addProperty(QStringLiteral("P"));
    QWidget parent;
    std::unique_ptr<QWidget> editor(first.createEditor(property, &parent));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(editor.get())->text(), QStringLiteral("P"));

    first.unsetFactoryForManager(&manager);
    EXPECT_TRUE(factory.mForgotten.isEmpty());
    EXPECT_EQ(first.createEditor(property, &parent), nullptr);
    second.unsetFactoryForManager(&manager);
    EXPECT_EQ(factory.mForgotten.size(), 1);
    second.unsetFactoryForManager(&manager); // never set now: nothing
    EXPECT_EQ(factory.mForgotten.size(), 1);

    // A second factory replaces the first for the pair.
    EXPECT_TRUE(first.addFactory(&manager, &factory));
    EXPECT_TRUE(first.addFactory(&manager, &other));
    EXPECT_EQ(factory.mForgotten.size(), 2);
    first.unsetFactoryForManager(&manager);
    EXPECT_EQ(other.mForgotten.size(), 1);
}

TEST(QtAbstractPropertyBrowser, DestroyedManagerTakesItsItems)
{
    ZPropertyValueTypes::Register(); // the model types travel in signal spies
    LvTest::RecordingBrowser browser;
    auto manager = std::make_unique<PropertyModelTestNs::PlainManager>();
    browser.addProperty(manager->addProperty(QStringLiteral("P")));
    manager.reset();
    EXPECT_TRUE(browser.properties().isEmpty());
    EXPECT_TRUE(browser.topLevelItems().isEmpty());
    EXPECT_EQ(browser.mEvents.last(), QStringLiteral("removed:P"));
}
