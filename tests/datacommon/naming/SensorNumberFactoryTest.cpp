#include "datacommon/naming/SensorNumberFactory.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

namespace SensorNumberFactoryTestNs {

class SensorNumberFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { SensorNumberFactory::Instance()->Reset(); }
    void TearDown() override { SensorNumberFactory::Instance()->Reset(); }

    static QString SaveToText()
    {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Sensors"));
        document.appendChild(root);
        SensorNumberFactory::Save(root);
        return document.toString(-1);
    }

    static void OpenFromText(const QString& inner)
    {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QStringLiteral("<Sensors>%1</Sensors>").arg(inner)));
        QDomElement root = document.documentElement();
        SensorNumberFactory::Open(root);
    }

    SensorNumberFactory* mFactory = SensorNumberFactory::Instance();
};

} // namespace SensorNumberFactoryTestNs

using SensorNumberFactoryTestNs::SensorNumberFactoryTest;

TEST_F(SensorNumberFactoryTest, NamesInUseAreRegisteredOnceAndRemovedOnce)
{
    EXPECT_EQ(SensorNumberFactory::Instance(), mFactory);
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Force")));
    mFactory->AddSensorName(QStringLiteral("Force"));
    mFactory->AddSensorName(QStringLiteral("Force"));
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Force")));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("force")));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Force ")));

    mFactory->RemoveSensorName(QStringLiteral("Absent"));
    mFactory->RemoveSensorName(QStringLiteral("Force"));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Force"))) << "added twice, registered once";
}

TEST_F(SensorNumberFactoryTest, NextNumberTrimsTheNameAndRegistersNumberedDisplayNames)
{
    const QString name = QStringLiteral("  Temperature\t");
    EXPECT_EQ(mFactory->GetNextNumber(name), 1);
    EXPECT_EQ(mFactory->GetNextNumber(name), 2);
    EXPECT_EQ(mFactory->GetNextNumber(name), 3);
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Temperature")));
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Temperature 2")));
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Temperature 3")));
    EXPECT_FALSE(mFactory->SensorNameUsed(name));

    // The map holds the trimmed name, so the untrimmed one finds nothing.
    EXPECT_FALSE(mFactory->DeleteNumber(name, 2));
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Temperature 2")));
}

TEST_F(SensorNumberFactoryTest, TakenBackNumbersAreHandedOutAgainSmallestFirst)
{
    const QString force = QStringLiteral("Force");
    for (int i = 0; i < 3; ++i)
        mFactory->GetNextNumber(force);

    EXPECT_TRUE(mFactory->DeleteNumber(force, 2));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Force 2")));
    EXPECT_FALSE(mFactory->DeleteNumber(force, 2)) << "no longer handed out";
    EXPECT_EQ(mFactory->GetNextNumber(force), 2);
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Force 2")));
    // The list reads 1, 3, 2 until the next search sorts it.
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Sensors><SensorName value=\"Force\"><sensor index=\"1\"/>"
                       "<sensor index=\"3\"/><sensor index=\"2\"/></SensorName></Sensors>"));
    EXPECT_EQ(mFactory->FindFreeNumber(force), 4);
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Sensors><SensorName value=\"Force\"><sensor index=\"1\"/>"
                       "<sensor index=\"2\"/><sensor index=\"3\"/></SensorName></Sensors>"));

    // Number 0 stands for 1, whose display name is the base name itself.
    EXPECT_TRUE(mFactory->DeleteNumber(force, 0));
    EXPECT_FALSE(mFactory->SensorNameUsed(force));
    EXPECT_EQ(mFactory->GetNextNumber(force), 1);
    EXPECT_TRUE(mFactory->SensorNameUsed(force));

    EXPECT_FALSE(mFactory->DeleteNumber(QStringLiteral("Unknown"), 1));
}

TEST_F(SensorNumberFactoryTest, DeleteNumberIsFalseWhenTheDisplayNameWasAlreadyGone)
{
    mFactory->GetNextNumber(QStringLiteral("Light"));
    mFactory->GetNextNumber(QStringLiteral("Light"));
    mFactory->RemoveSensorName(QStringLiteral("Light 2"));
    EXPECT_FALSE(mFactory->DeleteNumber(QStringLiteral("Light"), 2));
    // The number itself was taken back.
    EXPECT_EQ(mFactory->FindFreeNumber(QStringLiteral("Light")), 2);
}

TEST_F(SensorNumberFactoryTest, FindFreeNumberOfANewNameIsOneAndAddsTheName)
{
    EXPECT_EQ(mFactory->FindFreeNumber(QStringLiteral("pH")), 1);
    // The new entry has no numbers, so nothing is saved for it.
    EXPECT_EQ(SaveToText(), QStringLiteral("<Sensors/>"));
    EXPECT_EQ(mFactory->GetNextNumber(QStringLiteral("pH")), 1);
}

TEST_F(SensorNumberFactoryTest, FindFreeNumberNeverGivesANumberInTheList)
{
    // Lists as a file may hold them: repeats, zero and negative numbers.
    struct Case
    {
        const char* indexes;
        int free;
    };
    const Case cases[] = {
        { "", 1 },
        { "1", 2 },
        { "2", 1 },
        { "3 1 2", 4 },
        { "1 3", 2 },
        { "1 1 2", 3 },
        { "0 1 2", 3 },
        { "-5 0 2", 1 },
        { "2 2 1 1", 3 },
        { "1 2 4 4 5", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indexes);
        QString inner = QStringLiteral("<SensorName value=\"Force\">");
        for (const QString& index :
            QString::fromLatin1(c.indexes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            inner += QStringLiteral("<sensor index=\"%1\"/>").arg(index);
        inner += QStringLiteral("</SensorName>");
        OpenFromText(inner);
        EXPECT_EQ(mFactory->FindFreeNumber(QStringLiteral("Force")), c.free);
    }
}

TEST_F(SensorNumberFactoryTest, SaveSkipsEmptyEntriesAndKeepsTheOthers)
{
    mFactory->GetNextNumber(QStringLiteral("Alpha"));
    mFactory->GetNextNumber(QStringLiteral("Beta"));
    mFactory->GetNextNumber(QStringLiteral("Beta"));
    mFactory->GetNextNumber(QStringLiteral("Gamma"));
    EXPECT_TRUE(mFactory->DeleteNumber(QStringLiteral("Beta"), 1));
    EXPECT_TRUE(mFactory->DeleteNumber(QStringLiteral("Beta"), 2));
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Sensors><SensorName value=\"Alpha\"><sensor index=\"1\"/></SensorName>"
                       "<SensorName value=\"Gamma\"><sensor index=\"1\"/></SensorName></Sensors>"));
}

TEST_F(SensorNumberFactoryTest, SaveAndOpenRoundTripTheNumbersButNotTheNamesInUse)
{
    for (int i = 0; i < 3; ++i)
        mFactory->GetNextNumber(QStringLiteral("Voltage"));
    mFactory->GetNextNumber(QStringLiteral("Current"));
    mFactory->DeleteNumber(QStringLiteral("Voltage"), 2);
    const QString saved = SaveToText();

    mFactory->Reset();
    mFactory->AddSensorName(QStringLiteral("Kept"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(saved));
    QDomElement root = document.documentElement();
    SensorNumberFactory::Open(root);

    EXPECT_EQ(SaveToText(), saved);
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Kept")));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Voltage")));
    EXPECT_EQ(mFactory->GetNextNumber(QStringLiteral("Voltage")), 2);
}

TEST_F(SensorNumberFactoryTest, OpenReadsLikeTheWriterAndReplacesEarlierNumbers)
{
    mFactory->GetNextNumber(QStringLiteral("Old"));
    // First child read whatever its name; later ones must be "SensorName" /
    // "sensor"; missing or malformed indexes give 0; a later entry of the
    // same base name replaces the earlier one.
    OpenFromText(
        QStringLiteral("<first value=\"Force\"><any index=\"7\"/><sensor index=\"x\"/><other index=\"8\"/>"
                       "<sensor/><sensor index=\"-3\"/></first>"
                       "<ignored value=\"Ignored\"><sensor index=\"1\"/></ignored>"
                       "<SensorName value=\"Empty\"/>"
                       "<SensorName value=\"Twice\"><sensor index=\"1\"/></SensorName>"
                       "<SensorName value=\"Twice\"><sensor index=\"5\"/></SensorName>"));
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Sensors><SensorName value=\"Force\"><sensor index=\"7\"/><sensor index=\"0\"/>"
                       "<sensor index=\"0\"/><sensor index=\"-3\"/></SensorName>"
                       "<SensorName value=\"Twice\"><sensor index=\"5\"/></SensorName></Sensors>"));
    // "Empty" has an empty list: its first number is 1.
    EXPECT_EQ(mFactory->GetNextNumber(QStringLiteral("Empty")), 1);
    // "Old" is gone from the numbers, but its display name is still in use.
    EXPECT_TRUE(mFactory->SensorNameUsed(QStringLiteral("Old")));
    EXPECT_FALSE(mFactory->DeleteNumber(QStringLiteral("Old"), 1));
}

TEST_F(SensorNumberFactoryTest, ResetForgetsNamesAndNumbers)
{
    mFactory->GetNextNumber(QStringLiteral("Force"));
    mFactory->GetNextNumber(QStringLiteral("Force"));
    mFactory->AddSensorName(QStringLiteral("Motion"));
    mFactory->Reset();
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Force")));
    EXPECT_FALSE(mFactory->SensorNameUsed(QStringLiteral("Motion")));
    EXPECT_EQ(SaveToText(), QStringLiteral("<Sensors/>"));
    EXPECT_EQ(mFactory->GetNextNumber(QStringLiteral("Force")), 1);
}
