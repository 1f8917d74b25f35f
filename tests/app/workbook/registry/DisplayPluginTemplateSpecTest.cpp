#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "base/text/ZResourceManager.h"
#include "support/EnglishTexts.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace DisplayPluginTemplateSpecTestNs {

QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

class TemplateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LvTest::LoadEnglishTexts()); }

    // Writes a template file; UTF-16LE with a byte-order mark unless plain.
    QString Write(const char* name, const QString& xml, bool utf16 = true)
    {
        const QString path = mDir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (utf16)
            file.write(QByteArray("\xff\xfe", 2) + Utf16Le(xml));
        else
            file.write(xml.toUtf8());
        return path;
    }

    static QString Display(const char* type, const char* bounds)
    {
        return QStringLiteral("<Display Type=\"%1\"><Bounds %2/><ZOrder Value=\"0\"/></Display>")
            .arg(QString::fromLatin1(type), QString::fromLatin1(bounds));
    }

    static QString File(const QString& type, const QString& body, bool image = true)
    {
        return QStringLiteral("<LorvantaPageTemplate Type=\"%1\">"
                              "%2<DisplayElements>%3</DisplayElements></LorvantaPageTemplate>")
            .arg(type, image ? QStringLiteral("<Image FileName=\"pic.png\"/>") : QString(), body);
    }

    QTemporaryDir mDir;
};

const char* const Left = "Left=\"0\" Top=\"0\" Width=\"0.5\" Height=\"1\"";
const char* const Right = "Left=\"0.5\" Top=\"0\" Width=\"0.5\" Height=\"1\"";

TEST_F(TemplateTest, TheEightPredefinedTemplatesLoadInOrderWithTheirPreviews)
{
    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    ASSERT_EQ(registry->GetTemplateCount(), 8);
    const char* const types[] = { "graphtable.xml", "graphdigits.xml", "twodigits.xml", "textgraph.xml",
        "twopanelstacked.xml", "twopanel.xml", "threepanel.xml", "fourpanel.xml" };
    const int displays[] = { 2, 2, 2, 2, 2, 2, 3, 4 };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(types[i]);
        DisplayPluginTemplateSpec spec;
        ASSERT_TRUE(registry->GetTemplate(i, spec));
        EXPECT_EQ(spec.mType, QString::fromLatin1(types[i]));
        EXPECT_EQ(spec.mName, ZResourceManager::sInstance.LoadStringResource(10017 + i));
        EXPECT_EQ(spec.mPlacements.size(), displays[i]);
        EXPECT_TRUE(QFileInfo(spec.mImagePath).isFile()) << spec.mImagePath.toStdString();
        for (const DisplayPluginPlacement& placement : qAsConst(spec.mPlacements))
            EXPECT_TRUE(DisplayPluginTemplateSpec::IsSensibleBounds(placement.mBounds));
        DisplayPluginTemplateSpec found;
        EXPECT_TRUE(registry->FindTemplateByType(spec.mType, found));
        EXPECT_EQ(found.mName, spec.mName);
    }
    DisplayPluginTemplateSpec untouched;
    untouched.mName = QStringLiteral("kept");
    EXPECT_FALSE(registry->GetTemplate(8, untouched));
    EXPECT_FALSE(registry->GetTemplate(-1, untouched));
    // Types compare exactly.
    EXPECT_FALSE(registry->FindTemplateByType(QStringLiteral("GraphTable.xml"), untouched));
    EXPECT_EQ(untouched.mName, QStringLiteral("kept"));
}

TEST_F(TemplateTest, ReadsAUtf16FileWithItsPlacesTypesAndImagePath)
{
    const QString path = Write("mine.xml",
        File(QStringLiteral("mine.xml"), Display("LVLineGraph", Left) + Display("LVDataTable", Right)));
    DisplayPluginTemplateSpec spec;
    ASSERT_TRUE(DisplayPluginDatabase::Instance()->ReadTemplateFile(QStringLiteral("Mine"), path, spec));
    EXPECT_EQ(spec.mName, QStringLiteral("Mine"));
    EXPECT_EQ(spec.mType, QStringLiteral("mine.xml"));
    EXPECT_EQ(spec.mImagePath, mDir.path() + QStringLiteral("/pic.png"));
    ASSERT_EQ(spec.mPlacements.size(), 2);
    EXPECT_EQ(spec.mPlacements[0].mBounds, QRectF(0, 0, 0.5, 1));
    EXPECT_EQ(spec.mPlacements[0].mSpec.mDisplayClassName, QStringLiteral("LVLineGraph"));
    EXPECT_EQ(spec.mPlacements[1].mSpec.mDisplayClassName, QStringLiteral("LVDataTable"));
    EXPECT_EQ(spec.mPlacements[1].mSpec.mItemClassName, QStringLiteral("StdWorkbookItem"));
    EXPECT_TRUE(spec.SupportsDataType(1000));
    EXPECT_FALSE(spec.SupportsDataType(200));
}

TEST_F(TemplateTest, NamesAnUnnamedTemplateAfterItsTypeWithoutExtension)
{
    const struct
    {
        const char* type;
        const char* name;
    } cases[] = { { "graphtable.xml", "graphtable" }, { "noextension", "" } };
    for (const auto& c : cases) {
        const QString path
            = Write("named.xml", File(QString::fromLatin1(c.type), Display("LVLineGraph", Left)), false);
        DisplayPluginTemplateSpec spec;
        ASSERT_TRUE(DisplayPluginDatabase::Instance()->ReadTemplateFile(QString(), path, spec));
        EXPECT_EQ(spec.mName, QString::fromLatin1(c.name)) << c.type;
    }
}

// Templates are outside input: a broken file is refused whole, a broken
// display is reported and skipped while the rest of the template opens.
TEST_F(TemplateTest, RefusesBrokenFilesAndSkipsBrokenDisplays)
{
    const struct
    {
        const char* label;
        QString xml;
        bool loads;
        int placements;
    } cases[] = {
        { "no Image", File(QStringLiteral("a.xml"), Display("LVLineGraph", Left), false), false, 0 },
        { "no root", QStringLiteral("<Other Type=\"a.xml\"/>"), false, 0 },
        { "not XML", QStringLiteral("<LorvantaPageTemplate"), false, 0 },
        { "no DisplayElements",
            QStringLiteral(
                "<LorvantaPageTemplate Type=\"a.xml\"><Image FileName=\"a.png\"/></LorvantaPageTemplate>"),
            false, 0 },
        { "unregistered second display",
            File(QStringLiteral("a.xml"), Display("LVLineGraph", Left) + Display("LVNoSuchDisplay", Right)),
            true, 1 },
        { "no Bounds",
            File(QStringLiteral("a.xml"),
                QStringLiteral("<Display Type=\"LVLineGraph\"/>") + Display("LVDataTable", Right)),
            true, 1 },
        { "absurd sizes",
            File(QStringLiteral("a.xml"),
                Display("LVLineGraph", "Left=\"0\" Top=\"0\" Width=\"1e300\" Height=\"1\"")
                    + Display("LVLineGraph", "Left=\"0\" Top=\"0\" Width=\"-0.5\" Height=\"1\"")
                    + Display("LVLineGraph", "Left=\"nan\" Top=\"0\" Width=\"0.5\" Height=\"1\"")
                    + Display("LVDataTable", Right)),
            true, 1 },
        { "no displays", File(QStringLiteral("a.xml"), QString()), true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = Write("case.xml", c.xml);
        DisplayPluginTemplateSpec spec;
        spec.mName = QStringLiteral("untouched");
        EXPECT_EQ(
            DisplayPluginDatabase::Instance()->ReadTemplateFile(QStringLiteral("T"), path, spec), c.loads);
        if (c.loads)
            EXPECT_EQ(spec.mPlacements.size(), c.placements);
        else
            EXPECT_EQ(spec.mName, QStringLiteral("untouched"));
    }
    DisplayPluginTemplateSpec spec;
    EXPECT_FALSE(DisplayPluginDatabase::Instance()->ReadTemplateFile(
        QStringLiteral("T"), mDir.filePath(QStringLiteral("missing.xml")), spec));
}

TEST_F(TemplateTest, PayloadIsTheNameTypeImageCountAndPlacementsInBigEndianOrder)
{
    DisplayPluginTemplateSpec spec;
    spec.mName = QStringLiteral("N");
    spec.mType = QStringLiteral("t.xml");
    spec.mImagePath = QStringLiteral("/i.png");
    DisplayPluginPlacement placement;
    placement.mBounds = QRectF(0, 0.25, 0.5, 0.75);
    placement.mSpec.mDisplayClassName = QStringLiteral("LVLineGraph");
    spec.mPlacements.append(placement);
    QMimeData data;
    spec.WriteToMimeData(data);

    // QString: 32-bit byte length, UTF-16BE; then qint32; then doubles.
    QByteArray expected;
    auto text = [&expected](const char* s) {
        const QString string = QString::fromLatin1(s);
        expected += QByteArray::fromHex(QByteArray::number(string.size() * 2, 16).rightJustified(8, '0'));
        for (QChar c : string)
            expected += QByteArray::fromHex(QByteArray::number(c.unicode(), 16).rightJustified(4, '0'));
    };
    text("N");
    text("t.xml");
    text("/i.png");
    expected += QByteArray::fromHex("00000001");
    expected += QByteArray::fromHex("0000000000000000"
                                    "3FD0000000000000"
                                    "3FE0000000000000"
                                    "3FE8000000000000");
    text("LVLineGraph");
    EXPECT_EQ(data.data(QStringLiteral("DisplayPluginTemplateSpec")).toHex(), expected.toHex());

    DisplayPluginTemplateSpec read;
    ASSERT_TRUE(read.ReadFromMimeData(data));
    EXPECT_EQ(read.mName, spec.mName);
    EXPECT_EQ(read.mType, spec.mType);
    EXPECT_EQ(read.mImagePath, spec.mImagePath);
    ASSERT_EQ(read.mPlacements.size(), 1);
    EXPECT_EQ(read.mPlacements[0].mBounds, placement.mBounds);
    // The registered type, not just its class name.
    EXPECT_EQ(read.mPlacements[0].mSpec.mItemClassName, QStringLiteral("StdWorkbookItem"));
}

TEST_F(TemplateTest, ForeignPayloadsKeepOnlyRegisteredTypesAtSensiblePlaces)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << QStringLiteral("N") << QStringLiteral("t.xml") << QString() << qint32(1000000);
        stream << 0.0 << 0.0 << 0.5 << 1.0 << QStringLiteral("LVNoSuchDisplay");
        stream << 0.0 << 0.0 << 50.0 << 1.0 << QStringLiteral("LVLineGraph");
        stream << 0.5 << 0.0 << 0.5 << 1.0 << QStringLiteral("LVDataTable");
        stream << 0.5; // cut short
    }
    QMimeData data;
    data.setData(QStringLiteral("DisplayPluginTemplateSpec"), bytes);
    DisplayPluginTemplateSpec read;
    ASSERT_TRUE(read.ReadFromMimeData(data));
    ASSERT_EQ(read.mPlacements.size(), 1);
    EXPECT_EQ(read.mPlacements[0].mSpec.mDisplayClassName, QStringLiteral("LVDataTable"));

    QMimeData empty;
    EXPECT_FALSE(DisplayPluginTemplateSpec().ReadFromMimeData(empty));
    QMimeData shortData;
    shortData.setData(QStringLiteral("DisplayPluginTemplateSpec"), QByteArray("\x00\x00", 2));
    EXPECT_FALSE(DisplayPluginTemplateSpec().ReadFromMimeData(shortData));
}

} // namespace DisplayPluginTemplateSpecTestNs
