#include "datacommon/naming/ZNamespaceFactory.h"
#include "datacommon/naming/ZNumberedObjectID.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using Namespaces::ZNamespaceFactory;
using Namespaces::ZNumberedObjectID;
namespace Namespace = Namespaces::Namespace;

namespace NamespaceFactoryTestNs {

// An application-like factory: templates per namespace, its own names, and
// a uniqueness test against names already taken.
class TakenNamesFactory : public ZNamespaceFactory
{
public:
    TakenNamesFactory()
    {
        SetDefaultName(Namespace::Run, QStringLiteral("Run %1"), true);
        SetDefaultName(QStringLiteral("DataSource"), QStringLiteral("Data Set %1"), true);
    }

    QString GetCommonObjectName(const QString& nameSpace) const override
    {
        return nameSpace == Namespace::Run ? QStringLiteral("All Runs")
                                           : ZNamespaceFactory::GetCommonObjectName(nameSpace);
    }

    bool ValidateNameIsUnique(QString& name) const override
    {
        ++mValidations;
        return !mTaken.contains(name);
    }

    QSet<QString> mTaken;
    mutable int mValidations = 0;
};

class NamespaceFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZNamespaceFactory::sInstance.reset();
        ZNumberedObjectID::Reset();
    }
    void TearDown() override
    {
        ZNamespaceFactory::sInstance.reset();
        ZNumberedObjectID::Reset();
    }
};

} // namespace NamespaceFactoryTestNs

using NamespaceFactoryTestNs::NamespaceFactoryTest;
using NamespaceFactoryTestNs::TakenNamesFactory;

TEST_F(NamespaceFactoryTest, InstanceInstallsABaseFactoryOnlyWhenNoneIsInstalled)
{
    ZNamespaceFactory* factory = ZNamespaceFactory::Instance();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(ZNamespaceFactory::sInstance.get(), factory);
    ZNamespaceFactory::Initialize();
    EXPECT_EQ(ZNamespaceFactory::Instance(), factory);

    ZNamespaceFactory::sInstance.reset();
    auto* installed = new TakenNamesFactory;
    ZNamespaceFactory::sInstance.reset(installed);
    ZNamespaceFactory::Initialize();
    EXPECT_EQ(ZNamespaceFactory::Instance(), installed);
    EXPECT_EQ(ZNamespaceFactory::Instance()->GetCommonObjectName(Namespace::Run), QStringLiteral("All Runs"));
}

TEST_F(NamespaceFactoryTest, BaseAnswersKnowNoNames)
{
    ZNamespaceFactory* factory = ZNamespaceFactory::Instance();
    EXPECT_EQ(factory->GetDefaultName(Namespace::Run), QStringLiteral("Bad namespace type"));
    EXPECT_EQ(factory->GetNullObjectName(Namespace::Run), QStringLiteral("*"));
    EXPECT_EQ(factory->GetCommonObjectName(Namespace::Trial), QStringLiteral("*"));
    QString anyName = QStringLiteral("Run 1");
    EXPECT_TRUE(factory->ValidateNameIsUnique(anyName));

    const QString noTemplate = factory->GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Run, 3));
    EXPECT_TRUE(noTemplate.isNull());
}

TEST_F(NamespaceFactoryTest, DefaultNameFillsTheNamespaceTemplate)
{
    ZNamespaceFactory factory;
    EXPECT_FALSE(factory.SetDefaultName(Namespace::Run, QStringLiteral("Run %1"), false));
    EXPECT_TRUE(factory.GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Run, 12)).isNull());

    EXPECT_TRUE(factory.SetDefaultName(Namespace::Run, QStringLiteral("Run %1"), true));
    EXPECT_EQ(
        factory.GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Run, 12)), QStringLiteral("Run 12"));
    EXPECT_EQ(factory.GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Run, 4000000000u)),
        QStringLiteral("Run 4000000000"));
    EXPECT_TRUE(factory.GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Trial, 12)).isNull());

    // A namespace that has a template takes a new one without the flag.
    EXPECT_TRUE(factory.SetDefaultName(Namespace::Run, QStringLiteral("Lauf %1"), false));
    EXPECT_EQ(
        factory.GetDefaultName(ZNumberedObjectID::FromValue(Namespace::Run, 2)), QStringLiteral("Lauf 2"));
}

TEST_F(NamespaceFactoryTest, ResetStartsANewExperimentsNumbering)
{
    ZNamespaceFactory* factory = ZNamespaceFactory::Instance();
    factory->Startup();
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Create(Namespace::Run);
    factory->Reset();
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 1u);
    factory->Shutdown();
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run).size(), 1);
}

TEST_F(NamespaceFactoryTest, UniqueDataSourceNameSkipsTakenNamesAndKeepsTheirNumbers)
{
    auto* installed = new TakenNamesFactory;
    installed->mTaken = { QStringLiteral("Data Set 1"), QStringLiteral("Data Set 2") };
    ZNamespaceFactory::sInstance.reset(installed);

    ZNumberedObjectID id;
    const QString name
        = ZNamespaceFactory::Instance()->CreateUniqueDataSourceName(QStringLiteral("DataSource"), id);
    EXPECT_EQ(name, QStringLiteral("Data Set 3"));
    EXPECT_EQ(id, ZNumberedObjectID::FromValue(QStringLiteral("DataSource"), 3));
    EXPECT_EQ(installed->mValidations, 3);
    EXPECT_EQ(ZNumberedObjectID::createdIDs(QStringLiteral("DataSource")), QList<unsigned int>({ 1, 2, 3 }));

    EXPECT_EQ(ZNamespaceFactory::Instance()->CreateUniqueDataSourceName(QStringLiteral("DataSource")),
        QStringLiteral("Data Set 4"));
}

TEST_F(NamespaceFactoryTest, UniqueDataSourceNameAsksTheInstalledFactoryWhoeverIsCalled)
{
    auto* installed = new TakenNamesFactory;
    installed->mTaken = { QStringLiteral("Run 1") };
    ZNamespaceFactory::sInstance.reset(installed);

    const ZNamespaceFactory bystander; // no templates, accepts everything
    ZNumberedObjectID id;
    EXPECT_EQ(bystander.CreateUniqueDataSourceName(Namespace::Run, id), QStringLiteral("Run 2"));
    EXPECT_EQ(id.GetValue(), 2u);
    EXPECT_EQ(installed->mValidations, 2);
}

TEST_F(NamespaceFactoryTest, UniqueDataSourceNameWithABaseFactoryTakesTheFirstNumber)
{
    ZNumberedObjectID id;
    const QString name = ZNamespaceFactory::Instance()->CreateUniqueDataSourceName(Namespace::Trial, id);
    EXPECT_TRUE(name.isNull()); // the base has no template
    EXPECT_EQ(id, ZNumberedObjectID::FromValue(Namespace::Trial, 1));
}
