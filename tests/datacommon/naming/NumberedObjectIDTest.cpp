#include "datacommon/naming/ZNumberedObjectID.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

using Namespaces::ZNumberedObjectID;
namespace Namespace = Namespaces::Namespace;

namespace NumberedObjectIDTestNs {

using Numbers = QList<unsigned int>;

QStringList sDebugLines;

void CaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        sDebugLines.append(message);
}

class NumberedObjectIDTest : public ::testing::Test
{
protected:
    void SetUp() override { ZNumberedObjectID::Reset(); }
    void TearDown() override { ZNumberedObjectID::Reset(); }

    static QString SaveToText()
    {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Root"));
        document.appendChild(root);
        QDomElement section = document.createElement(QStringLiteral("NameFactory"));
        root.appendChild(section);
        ZNumberedObjectID::Save(section);
        return document.toString(-1);
    }

    // Opens the section from "<NameFactory>" + inner + "</NameFactory>".
    static void OpenFromText(const QString& inner)
    {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QStringLiteral("<NameFactory>%1</NameFactory>").arg(inner)));
        QDomElement section = document.documentElement();
        ZNumberedObjectID::Open(section);
    }
};

} // namespace NumberedObjectIDTestNs

using NumberedObjectIDTestNs::NumberedObjectIDTest;
using NumberedObjectIDTestNs::Numbers;

TEST_F(NumberedObjectIDTest, ValueSemanticsAndNull)
{
    const ZNumberedObjectID none;
    EXPECT_EQ(none.GetValue(), 0u);
    EXPECT_EQ(none.GetNamespace(), QStringLiteral("None"));
    EXPECT_EQ(none, ZNumberedObjectID::Null);
    EXPECT_EQ(ZNumberedObjectID(7u), ZNumberedObjectID(Namespace::None, 7));
    EXPECT_EQ(ZNumberedObjectID(-4).GetValue(), 0xFFFFFFFCu);

    const ZNumberedObjectID run5 = ZNumberedObjectID::FromValue(Namespace::Run, 5);
    EXPECT_EQ(static_cast<unsigned int>(run5), 5u);
    EXPECT_EQ(run5, ZNumberedObjectID(QStringLiteral("Run"), 5));
    EXPECT_NE(run5, ZNumberedObjectID::FromValue(Namespace::Trial, 5));
    EXPECT_NE(run5, ZNumberedObjectID::FromValue(QStringLiteral("run"), 5)); // case-sensitive
    EXPECT_NE(run5, ZNumberedObjectID::FromValue(Namespace::Run, 6));
    // FromValue leaves the registry alone.
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));

    ZNumberedObjectID copy = run5;
    EXPECT_EQ(copy, run5);
    copy = ZNumberedObjectID::Null;
    EXPECT_EQ(copy, ZNumberedObjectID::Null);
}

TEST_F(NumberedObjectIDTest, NamespaceNames)
{
    EXPECT_EQ(Namespace::None, QStringLiteral("None"));
    EXPECT_EQ(Namespace::Run, QStringLiteral("Run"));
    EXPECT_EQ(Namespace::Trial, QStringLiteral("Trial"));
    EXPECT_EQ(Namespace::RunParameter, QStringLiteral("RunParameter"));
    EXPECT_EQ(Namespace::TrialParameter, QStringLiteral("TrialParameter"));
    EXPECT_EQ(Namespace::CalibrationRun, QStringLiteral("CalibrationRun"));
}

TEST_F(NumberedObjectIDTest, NumbersAreHandedOutDeletedRecycledAndRestored)
{
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 1u);
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 2u);
    const ZNumberedObjectID run3(Namespace::Run);
    EXPECT_EQ(run3.GetValue(), 3u);
    EXPECT_EQ(run3.GetNamespace(), Namespace::Run);
    EXPECT_EQ(run3.LastCreated(), 3u);

    // The last number comes back whether or not it was kept.
    ZNumberedObjectID(run3).Delete(false);
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 3u);
    ZNumberedObjectID::Delete(run3, true);
    EXPECT_EQ(ZNumberedObjectID::recycledIDs(Namespace::Run), Numbers({ 3 }));
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 3u);
    EXPECT_TRUE(ZNumberedObjectID::recycledIDs(Namespace::Run).isEmpty())
        << "handing out takes it off the recycled";

    ZNumberedObjectID run2 = ZNumberedObjectID::FromValue(Namespace::Run, 2);
    run2.Delete(true);
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 3 }));
    EXPECT_TRUE(run2.IsRecycled());
    EXPECT_TRUE(ZNumberedObjectID::IsRecycled(Namespace::Run, 2));
    EXPECT_FALSE(ZNumberedObjectID::IsRecycled(Namespace::Trial, 2));
    EXPECT_EQ(run2.GetNextObjectNumber(), 4u);
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 4u);

    run2.Restore();
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 2, 3, 4 }));
    EXPECT_TRUE(ZNumberedObjectID::recycledIDs(Namespace::Run).isEmpty());
    EXPECT_FALSE(run2.IsRecycled());

    // Restoring a number that is not recycled changes nothing.
    run2.Restore();
    ZNumberedObjectID::FromValue(Namespace::Run, 9).Restore();
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 2, 3, 4 }));
}

TEST_F(NumberedObjectIDTest, DeleteWithoutKeepingDropsTheNumberFromBothLists)
{
    for (int i = 0; i < 3; ++i)
        ZNumberedObjectID::Create(Namespace::Trial);
    ZNumberedObjectID trial2 = ZNumberedObjectID::FromValue(Namespace::Trial, 2);
    trial2.Delete(true);
    // The namespace form without the flag drops a number for good too.
    ZNumberedObjectID::Delete(Namespace::Trial, 1, false);
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Trial), Numbers({ 3 }));
    EXPECT_EQ(ZNumberedObjectID::recycledIDs(Namespace::Trial), Numbers({ 2 }));

    // Deleting a recycled number again with the keep flag changes nothing.
    trial2.Delete(true);
    EXPECT_EQ(ZNumberedObjectID::recycledIDs(Namespace::Trial), Numbers({ 2 }));
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Trial), Numbers({ 3 }));
}

TEST_F(NumberedObjectIDTest, DeletingANumberNeverHandedOutOnlyLogs)
{
    ZNumberedObjectID::Create(Namespace::Run);
    NumberedObjectIDTestNs::sDebugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&NumberedObjectIDTestNs::CaptureDebug);
    ZNumberedObjectID::FromValue(Namespace::Run, 5).Delete(true);
    ZNumberedObjectID::FromValue(Namespace::Run, 6).Delete(false);
    ZNumberedObjectID::Delete(Namespace::Run, 7, true); // the namespace form stays silent
    qInstallMessageHandler(previous);

    ASSERT_EQ(NumberedObjectIDTestNs::sDebugLines.size(), 2);
    for (const QString& line : NumberedObjectIDTestNs::sDebugLines) {
        EXPECT_TRUE(line.endsWith(QStringLiteral(": ZNumberedObjectID was not created by Create()")))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ZNumberedObjectID.cpp("))) << line.toStdString();
    }
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1 }));
    EXPECT_TRUE(ZNumberedObjectID::recycledIDs(Namespace::Run).isEmpty());
}

TEST_F(NumberedObjectIDTest, NamespaceFormOfDeleteKeepsTheNumberRecyclableWhenAsked)
{
    // An import reserves 1..3 and gives back the number it does not use.
    for (int i = 0; i < 3; ++i)
        ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Delete(Namespace::Run, 2, true);
    ZNumberedObjectID::Delete(Namespace::Run, 2, true); // no longer handed out: nothing
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 3 }));
    EXPECT_EQ(ZNumberedObjectID::recycledIDs(Namespace::Run), Numbers({ 2 }));
    ZNumberedObjectID::FromValue(Namespace::Run, 2).Restore();
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 2, 3 }));
}

TEST_F(NumberedObjectIDTest, RestoreGoesBeforeTheFirstLargerNumber)
{
    OpenFromText(QStringLiteral("<namespace name=\"Run\"><nameID value=\"1\"/><nameID value=\"4\"/>"
                                "<nameID value=\"4\"/><nameID value=\"9\"/></namespace>"));
    ZNumberedObjectID::Create(Namespace::Run); // 10
    ZNumberedObjectID::FromValue(Namespace::Run, 4).Delete(true);
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 4, 9, 10 }));
    ZNumberedObjectID::FromValue(Namespace::Run, 4).Restore();
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 4, 4, 9, 10 }));
}

TEST_F(NumberedObjectIDTest, QueriesBringANamespaceIntoBeingAndItIsSavedEmpty)
{
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Trial));
    EXPECT_EQ(ZNumberedObjectID::GetNextObjectNumber(Namespace::Trial), 1u);
    EXPECT_TRUE(ZNumberedObjectID::namespaceExists(Namespace::Trial));
    EXPECT_EQ(ZNumberedObjectID::FromValue(Namespace::Run, 0).LastCreated(), 0u);
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Root><NameFactory><namespace name=\"Run\"/>"
                       "<namespace name=\"Trial\"/></NameFactory></Root>"));
}

TEST_F(NumberedObjectIDTest, SaveWritesNamespacesInNameOrderAndNumbersInListOrder)
{
    ZNumberedObjectID::Create(Namespace::Trial);
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::FromValue(Namespace::Run, 2).Delete(true); // recycled numbers are not saved
    EXPECT_EQ(SaveToText(),
        QStringLiteral("<Root><NameFactory>"
                       "<namespace name=\"Run\"><nameID value=\"1\"/><nameID value=\"3\"/></namespace>"
                       "<namespace name=\"Trial\"><nameID value=\"1\"/></namespace>"
                       "</NameFactory></Root>"));
}

TEST_F(NumberedObjectIDTest, SaveThenOpenContinuesNumberingWhereItStopped)
{
    for (int i = 0; i < 5; ++i)
        ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Create(QStringLiteral("WorkbookPage"));
    ZNumberedObjectID::Create(Namespace::CalibrationRun);
    ZNumberedObjectID::FromValue(Namespace::Run, 3).Delete(true);
    ZNumberedObjectID::FromValue(Namespace::Run, 4).Delete(false);
    ZNumberedObjectID::GetNextObjectNumber(Namespace::Trial);
    const QString saved = SaveToText();

    ZNumberedObjectID::Reset();
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(saved));
    QDomElement section = document.documentElement().firstChildElement(QStringLiteral("NameFactory"));
    ZNumberedObjectID::Open(section);

    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 1, 2, 5 }));
    EXPECT_TRUE(ZNumberedObjectID::recycledIDs(Namespace::Run).isEmpty());
    EXPECT_EQ(ZNumberedObjectID::createdIDs(QStringLiteral("WorkbookPage")), Numbers({ 1 }));
    EXPECT_TRUE(ZNumberedObjectID::namespaceExists(Namespace::Trial));
    EXPECT_EQ(SaveToText(), saved);
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 6u);
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Trial).GetValue(), 1u);
}

TEST_F(NumberedObjectIDTest, OpenReplacesEverythingAndReadsLikeTheWriter)
{
    ZNumberedObjectID::Create(Namespace::Trial);
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::FromValue(Namespace::Run, 1).Delete(true);

    // The first child is read whatever its name; later ones must be
    // "namespace" / "nameID". Missing, malformed and out-of-range values give 0.
    OpenFromText(QStringLiteral("<first name=\"Run\"><anything value=\"4\"/><nameID value=\"abc\"/>"
                                "<other value=\"99\"/><nameID/><nameID value=\"-1\"/>"
                                "<nameID value=\"4294967296\"/><nameID value=\"7\"/></first>"
                                "<skipped name=\"Skipped\"/>"
                                "<namespace><nameID value=\"2\"/></namespace>"));
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run), Numbers({ 4, 0, 0, 0, 0, 7 }));
    EXPECT_TRUE(ZNumberedObjectID::recycledIDs(Namespace::Run).isEmpty());
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Trial));
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(QStringLiteral("Skipped")));
    EXPECT_EQ(ZNumberedObjectID::createdIDs(QString()), Numbers({ 2 }));

    // An empty or null section leaves an empty registry.
    OpenFromText(QString());
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));
    QDomElement nullSection;
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Open(nullSection);
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));
    ZNumberedObjectID::Save(nullSection); // must not crash
}

TEST_F(NumberedObjectIDTest, NumbersOpenedOutOfOrderAreNeverHandedOutTwice)
{
    // A damaged file: the last number is not the largest.
    OpenFromText(QStringLiteral("<namespace name=\"Run\"><nameID value=\"1\"/><nameID value=\"2\"/>"
                                "<nameID value=\"5\"/><nameID value=\"abc\"/></namespace>"));
    EXPECT_EQ(ZNumberedObjectID::FromValue(Namespace::Run, 0).LastCreated(), 0u);
    const unsigned int next = ZNumberedObjectID::Create(Namespace::Run).GetValue();
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(ZNumberedObjectID::createdIDs(Namespace::Run).count(next), 1);
}

TEST_F(NumberedObjectIDTest, ResetForgetsEveryNamespace)
{
    ZNumberedObjectID::Create(Namespace::Run);
    ZNumberedObjectID::Create(Namespace::Trial);
    ZNumberedObjectID::FromValue(Namespace::Run, 1).Delete(true);
    ZNumberedObjectID::Reset();
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Run));
    EXPECT_FALSE(ZNumberedObjectID::namespaceExists(Namespace::Trial));
    EXPECT_FALSE(ZNumberedObjectID::IsRecycled(Namespace::Run, 1));
    EXPECT_EQ(ZNumberedObjectID::Create(Namespace::Run).GetValue(), 1u);
}
