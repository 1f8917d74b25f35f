#include "app/workbook/naming/LorvantaNameSpaceFactory.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "doubles/FakeRepository.h"
#include "support/EnglishTexts.h"

namespace LorvantaNameSpaceFactoryTestNs {

// A repository that knows one measurement name.
class NamedRepository : public FakeRepository
{
public:
    bool CheckDuplicateMeasurementName(
        const QString& name, ZData::NamingConventionID::Enum convention) const override
    {
        return convention == ZData::NamingConventionID::LongName && name == QStringLiteral("Run 2");
    }
};

class LorvantaNameSpaceFactoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LvTest::LoadEnglishTexts()); }
};

TEST_F(LorvantaNameSpaceFactoryTest, NamesNumberedObjectsFromTheStringFiles)
{
    const LorvantaNameSpaceFactory factory;
    struct Case
    {
        const char* nameSpace;
        unsigned int number;
        const char* name;
    };
    const Case cases[] = {
        { "WorkbookPage", 3, "Page 3" },
        { "Run", 12, "Run 12" },
        { "Trial", 1, "Trial 1" },
        { "SGPhaseExp", 2, "Phase 2" },
        { "FFTSnapshot", 4, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameSpace);
        const Namespaces::ZNumberedObjectID id(QString::fromLatin1(c.nameSpace), c.number);
        EXPECT_EQ(factory.GetDefaultName(id), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(factory.GetDefaultName(QStringLiteral("Run")), QStringLiteral("Latest"));
    EXPECT_EQ(factory.GetDefaultName(QStringLiteral("Trial")), QStringLiteral("Bad namespace type"));
    EXPECT_EQ(factory.GetNullObjectName(QStringLiteral("Run")), QStringLiteral("Latest"));
    EXPECT_EQ(factory.GetCommonObjectName(QStringLiteral("Run")), QStringLiteral("All Runs"));
    EXPECT_EQ(factory.GetNullObjectName(QStringLiteral("Trial")), QStringLiteral("*"));
    EXPECT_EQ(factory.GetCommonObjectName(QStringLiteral("run")), QStringLiteral("*"));
}

TEST_F(LorvantaNameSpaceFactoryTest, AcceptsOnlyNamesNoMeasurementHas)
{
    const LorvantaNameSpaceFactory factory;
    QString free = QStringLiteral("Run 3");
    QString taken = QStringLiteral("Run 2");
    EXPECT_TRUE(factory.ValidateNameIsUnique(taken)); // no repository yet
    NamedRepository repository;
    EXPECT_TRUE(factory.ValidateNameIsUnique(free));
    EXPECT_FALSE(factory.ValidateNameIsUnique(taken));
}

} // namespace LorvantaNameSpaceFactoryTestNs
