#include "base/classfactory/ZClassFactory.h"
#include "support/OwnProcess.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace ClassFactoryTestNs {

QObject* CreateFirstDisplay()
{
    auto* object = new QObject;
    object->setObjectName(QStringLiteral("first"));
    return object;
}

QObject* CreateSecondDisplay()
{
    auto* object = new QObject;
    object->setObjectName(QStringLiteral("second"));
    return object;
}

void* CreateNumber()
{
    return new int(42);
}

} // namespace ClassFactoryTestNs

TEST(ClassFactoryTest, InstanceIsOneFactory)
{
    EXPECT_NE(ZClassFactory::Instance(), nullptr);
    EXPECT_EQ(ZClassFactory::Instance(), ZClassFactory::Instance());
}

TEST(ClassFactoryTest, DisplayClassCreatesByExactNameAndFirstRegistrationStays)
{
    ZClassFactory* factory = ZClassFactory::Instance();
    factory->RegisterDisplayClass(QStringLiteral("LVTestDisplay"), &ClassFactoryTestNs::CreateFirstDisplay);
    factory->RegisterDisplayClass(QStringLiteral("LVTestDisplay"), &ClassFactoryTestNs::CreateSecondDisplay);

    std::unique_ptr<QObject> created(factory->CreateDisplayClassObject(QStringLiteral("LVTestDisplay")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->objectName(), QStringLiteral("first"));

    // Each call makes a new object for the caller.
    std::unique_ptr<QObject> another(factory->CreateDisplayClassObject(QStringLiteral("LVTestDisplay")));
    EXPECT_NE(another.get(), created.get());

    EXPECT_EQ(factory->CreateDisplayClassObject(QStringLiteral("lvtestdisplay")), nullptr);
    EXPECT_EQ(factory->CreateDisplayClassObject(QStringLiteral("LVUnknownDisplay")), nullptr);
    EXPECT_EQ(factory->CreateDisplayClassObject(QString()), nullptr);
}

TEST(ClassFactoryTest, PlainClassesAreKeptApartFromDisplayClasses)
{
    ZClassFactory* factory = ZClassFactory::Instance();
    factory->RegisterClass(QStringLiteral("Number"), &ClassFactoryTestNs::CreateNumber);

    std::unique_ptr<int> number(static_cast<int*>(factory->CreateClassObject(QStringLiteral("Number"))));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(*number, 42);
    EXPECT_EQ(factory->CreateDisplayClassObject(QStringLiteral("Number")), nullptr);
    EXPECT_EQ(factory->CreateClassObject(QStringLiteral("Other")), nullptr);
}

// A registration lasts for the process: the test runs in a process of its own.
TEST(ClassFactoryTest, NullCreatorIsNotRegisteredAndDoesNotBlockALaterOne)
{
    if (LvTest::RunInOwnProcess())
        return;
    ZClassFactory* factory = ZClassFactory::Instance();
    factory->RegisterDisplayClass(QStringLiteral("LVLateDisplay"), nullptr);
    EXPECT_EQ(factory->CreateDisplayClassObject(QStringLiteral("LVLateDisplay")), nullptr);

    factory->RegisterDisplayClass(QStringLiteral("LVLateDisplay"), &ClassFactoryTestNs::CreateSecondDisplay);
    std::unique_ptr<QObject> created(factory->CreateDisplayClassObject(QStringLiteral("LVLateDisplay")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->objectName(), QStringLiteral("second"));
}
