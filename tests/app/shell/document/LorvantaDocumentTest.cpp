#include "document/ArchiveTestSupport.h"
#include "hub/HubTestScope.h"

#include "app/api/IExperimentFileSection.h"
#include "app/api/IPageTemplateSource.h"
#include "app/shell/LorvantaApp.h"
#include "app/shell/document/ExperimentFileExceptions.h"
#include "app/shell/document/LorvantaDocument.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZStagingFolder.h"
#include "base/text/ZLocaleSettings.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/repository/ZDataRepository.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/EnglishTexts.h"
#include "support/ZEventSpy.h"

#include <quazip/quazipfileinfo.h>

#include <QDomDocument>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LorvantaDocumentTestNs {

namespace Support = ArchiveTestSupport;

// A section owner as a library would register one: it writes an attribute,
// a data file of its own in the staging folder and its "FileName", and
// remembers what it was handed.
class SectionDouble : public IExperimentFileSection
{
public:
    void Save(QDomElement& element) override
    {
        element.setAttribute(QStringLiteral("Formula"), QStringLiteral("x*2"));
        QDomElement image = element.ownerDocument().createElement(QStringLiteral("Image"));
        image.setAttribute(QStringLiteral("FileName"), QStringLiteral("images/calc.png"));
        element.appendChild(image);
        QDomElement video = element.ownerDocument().createElement(QStringLiteral("Video"));
        video.setAttribute(QStringLiteral("FileName"), QStringLiteral("videos/clip.mp4"));
        element.appendChild(video);
        Support::WriteFile(
            ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("images/calc.png")), "png");
        Support::WriteFile(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("videos/clip.mp4")),
            QByteArray(4000, 'v'));
    }
    void Open(QDomElement& element) override
    {
        mOpened << element.attribute(QStringLiteral("Formula"), QStringLiteral("<none>"));
        mFileAtOpen = Support::ReadFile(
            ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("images/calc.png")));
    }
    void ResetForNewExperiment() override { ++mResets; }
    void AfterOpen() override { ++mAfterOpens; }

    QStringList mOpened;
    QByteArray mFileAtOpen;
    int mResets = 0;
    int mAfterOpens = 0;
};

// The document with a started repository and engine, as the application
// object holds them; no workspace.
class LorvantaDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFiles.isValid());
        mDocument = std::make_unique<LorvantaDocument>();
        ASSERT_FALSE(mDocument->GetStagingPath().isEmpty());
        ZData::StartRepository();
        ZExperimentControl::Instance()->Startup();
        mDocument->NewDocument();
    }
    void TearDown() override
    {
        IExperimentFileSection::SetOwner(IExperimentFileSection::CalculationManager, nullptr);
        ZExperimentControl::Instance()->Shutdown();
        ZData::StopRepository();
        Namespaces::ZNumberedObjectID::Reset();
        mDocument.reset();
    }
    QString File(const QString& name) const { return mFiles.filePath(name); }

    // main.xml of the file as a document.
    QDomDocument MainOf(const QString& path)
    {
        QuaZipFile file(path, QStringLiteral("main.xml"));
        QDomDocument document;
        if (file.open(QIODevice::ReadOnly))
            document.setContent(file.readAll());
        return document;
    }

    QTemporaryDir mFiles;
    std::unique_ptr<LorvantaDocument> mDocument;
};

QStringList ChildNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

TEST(LorvantaDocumentVersion, ANewerFileIsOneWithAHigherNumberAtTheFirstDifference)
{
    struct Case
    {
        const char* program;
        const char* file;
        bool newer;
    };
    const Case cases[] = {
        { "1.10.0", "1.9.5", false },
        { "1.9.5", "1.10.0", true },
        { "2.1.0", "2.1", false },
        { "2.1.0", "2.1.0 beta", false },
        { "2.1.0", "2.1.1", true },
        { "2.1.0", "3", true },
        { "2.1.0", "", false },
        { "2.1.0", "x.y", false },
        { "2.1.0", "2.1.0", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " opens " + c.file);
        EXPECT_EQ(
            LorvantaDocument::IsNewerVersion(QString::fromLatin1(c.program), QString::fromLatin1(c.file)),
            c.newer);
    }
    QList<int> numbers;
    EXPECT_EQ(LorvantaDocument::ParseVersion(QStringLiteral("2..x.7 rc1"), numbers), 4);
    EXPECT_EQ(numbers, QList<int>({ 2, 0, 0, 7 }));
}

TEST(LorvantaDocumentFileNames, EveryNonEmptyFileNameDepthFirstOncePerMention)
{
    QDomDocument document;
    document.setContent(
        QStringLiteral("<Root FileName=\"root\"><A FileName=\"data/a\"><B FileName=\"data/b\"/>"
                       "<C FileName=\"\"/></A><D filename=\"no\" FileName=\"data/a\"/></Root>"));
    QStringList names;
    LorvantaDocument::CollectFileNames(document.documentElement(), names);
    EXPECT_EQ(names, QStringList({ "data/a", "data/b", "data/a" }));
}

// Saving writes the sections in their order, the header, and the data file
// a registered section names; opening hands each section back, also the
// calculations an older file keeps inside the repository's section.
TEST_F(LorvantaDocumentTest, SectionsAndTheirFilesGoRoundThroughTheFile)
{
    SectionDouble calculations;
    IExperimentFileSection::SetOwner(IExperimentFileSection::CalculationManager, &calculations);
    const QString path = File(QStringLiteral("Run.lvw"));
    mDocument->SetPathName(path);
    ASSERT_TRUE(mDocument->Save());

    const QDomDocument saved = MainOf(path);
    const QDomElement root = saved.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("ZIDedExperiment"));
    EXPECT_EQ(ChildNames(root),
        QStringList({ "Header", "NameFactory", "AVDeviceEnumerator", "Hardware", "DataRepository",
            "CalculationManager", "ExperimentControl", "PageToolManager" }));
    const QDomElement header = root.firstChildElement(QStringLiteral("Header"));
    for (const char* attribute : { "Version", "Language", "LanguageID", "DecimalSeparator",
             "ArgumentSeparator", "DigitCharacters", "ImportedFileName" })
        EXPECT_TRUE(header.hasAttribute(QString::fromLatin1(attribute))) << attribute;
    EXPECT_EQ(header.attribute(QStringLiteral("Language")),
        ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation());
    // The named files are in the file: the video stored, the image deflated.
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    QMap<QString, int> methods;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        ASSERT_TRUE(zip.getCurrentFileInfo(&info));
        methods.insert(info.name, info.method);
    }
    zip.close();
    EXPECT_EQ(methods.value(QStringLiteral("images/calc.png"), -1), Z_DEFLATED);
    EXPECT_EQ(methods.value(QStringLiteral("videos/clip.mp4"), -1), 0);
    EXPECT_EQ(methods.value(QStringLiteral("main.xml"), -1), Z_DEFLATED);

    LvTest::ZEventSpy<LorvantaDocument&, ZDocumentLoadEventArgs&, QPair<bool, int>> loaded(
        mDocument->DocumentLoaded, [](LorvantaDocument&, ZDocumentLoadEventArgs& args) {
            return qMakePair(args.IsQuickStart(), args.GetEntryButtonID());
        });
    mDocument->NewDocument();
    ASSERT_TRUE(mDocument->Open(path, true, 7));
    EXPECT_EQ(calculations.mOpened, QStringList { "x*2" });
    EXPECT_EQ(calculations.mFileAtOpen, QByteArray("png"));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.First(), qMakePair(true, 7));
    EXPECT_EQ(mDocument->GetPathName(), path);
    EXPECT_FALSE(mDocument->IsOpening());

    // An older file: the calculations inside "DataRepository".
    QDomDocument older = saved;
    QDomElement olderRoot = older.documentElement();
    QDomElement moved = olderRoot.firstChildElement(QStringLiteral("CalculationManager"));
    moved.setAttribute(QStringLiteral("Formula"), QStringLiteral("old"));
    olderRoot.firstChildElement(QStringLiteral("DataRepository")).appendChild(moved);
    const QString olderPath = File(QStringLiteral("Older.lvw"));
    ASSERT_TRUE(Support::WriteArchive(olderPath, { { QStringLiteral("main.xml"), older.toByteArray() } }));
    mDocument->NewDocument();
    ASSERT_TRUE(mDocument->Open(olderPath, false, 0));
    EXPECT_EQ(calculations.mOpened, QStringList({ "x*2", "old" }));
}

// Files that are not experiments, damaged or hostile: the open ends with a
// reason for the user (or false for a missing main.xml), the opening flag
// and the read-saved-names setting are back as they were, no load event
// is raised and nothing lands outside the staging folder.
TEST_F(LorvantaDocumentTest, MalformedFilesEndTheOpenWithAReason)
{
    struct Case
    {
        const char* what;
        QByteArray bytes; // the file as it stands, when not empty
        QByteArray mainXml; // else an archive with this main.xml (null: none)
        bool exception;
    };
    const Case cases[] = {
        { "empty file", QByteArray(), QByteArray(), true },
        { "not a zip archive", QByteArray("PK\x03\x04 this is not a zip archive at all"), QByteArray(),
            true },
        { "no main.xml", QByteArray(), QByteArray(), false },
        { "main.xml is not XML", QByteArray(), QByteArray("<ZIDedExperiment><Header"), true },
        { "main.xml has another root", QByteArray(), QByteArray("<Workbook/>"), true },
        { "main.xml is empty", QByteArray(), QByteArray(""), true },
    };
    LvTest::ZEventSpy<LorvantaDocument&, ZDocumentLoadEventArgs&> loaded(mDocument->DocumentLoaded);
    const bool namesSetting
        = ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File(QStringLiteral("Bad.lvw"));
        QFile::remove(path);
        if (QByteArray(c.what) == "empty file") {
            ASSERT_TRUE(Support::WriteFile(path, QByteArray()));
        } else if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(Support::WriteFile(path, c.bytes));
        } else if (QByteArray(c.what) == "no main.xml") {
            ASSERT_TRUE(Support::WriteArchive(path, { { QStringLiteral("data/x"), "1" } }));
        } else {
            ASSERT_TRUE(Support::WriteArchive(path, { { QStringLiteral("main.xml"), c.mainXml } }));
        }
        mDocument->NewDocument();
        if (c.exception) {
            try {
                mDocument->Open(path, false, 0);
                ADD_FAILURE() << "opened";
            } catch (const FileException& error) {
                EXPECT_FALSE(error.GetMessage().isEmpty());
            }
        } else {
            EXPECT_FALSE(mDocument->Open(path, false, 0));
        }
        EXPECT_FALSE(mDocument->IsOpening());
        EXPECT_EQ(
            ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile(), namesSetting);
        EXPECT_TRUE(Support::Tree(mFiles.path()) == QStringList { "Bad.lvw" });
    }
    EXPECT_EQ(loaded.Count(), 0);
}

// Sections with values of the wrong kind, unknown children or none at all
// open without failing: each owner takes what it can.
TEST_F(LorvantaDocumentTest, MalformedSectionsStillOpen)
{
    const char* const files[] = {
        "<ZIDedExperiment/>",
        "<ZIDedExperiment><Header Version=\"abc\" Language=\"\"/><NameFactory><Junk "
        "Value=\"-1\"/></NameFactory>"
        "<Hardware><Interface Type=\"zz\"/></Hardware>"
        "<ExperimentControl><Runs CurrentRunId=\"x\"/><ExperimentSettingsCollection ActiveSettingsId=\"-5\">"
        "<ExperimentSettings SettingsId=\"abc\"/></ExperimentSettingsCollection></ExperimentControl>"
        "<DataRepository><DataSource DataMeasSourceType=\"9999\"/><DataSource/></DataRepository>"
        "<CalculationManager>text</CalculationManager><Workspace/><PageToolManager/></ZIDedExperiment>",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const QString path = File(QStringLiteral("Odd.lvw"));
        ASSERT_TRUE(Support::WriteArchive(path, { { QStringLiteral("main.xml"), QByteArray(text) } }));
        mDocument->NewDocument();
        ZData::Repository()->Reset();
        EXPECT_TRUE(mDocument->Open(path, false, 0));
        ASSERT_NE(ZData::Repository(), nullptr);
    }
}

TEST_F(LorvantaDocumentTest, OnlyTheNativeExtensionsAreOpened)
{
    const QString saved = File(QStringLiteral("Run.lvw"));
    mDocument->SetPathName(saved);
    ASSERT_TRUE(mDocument->Save());
    struct Case
    {
        const char* name;
        bool native;
    };
    const Case cases[]
        = { { "Run.LVW", true }, { "Run.NMX", true }, { "Run.lvw.bak", false }, { "Run", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::copy(saved, path));
        mDocument->NewDocument();
        if (c.native) {
            EXPECT_TRUE(mDocument->Open(path, false, 0));
        } else {
            EXPECT_THROW(mDocument->Open(path, false, 0), FileException);
        }
        QFile::remove(path);
    }
}

TEST_F(LorvantaDocumentTest, ASaveThatCannotBePutInPlaceLeavesTheOldFile)
{
    mDocument->SetPathName(File(QStringLiteral("no such folder/Run.lvw")));
    EXPECT_THROW(mDocument->Save(), FileSaveOpenException);
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("no such folder"))));

    // A folder in the way of the file: the folder stays.
    const QString blocked = File(QStringLiteral("Blocked.lvw"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    mDocument->SetPathName(blocked);
    EXPECT_THROW(mDocument->Save(), FileSaveOpenException);
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(Support::Tree(mFiles.path()), QStringList({ "Blocked.lvw", "Blocked.lvw/inside" }));
}

TEST_F(LorvantaDocumentTest, ANewDocumentEmptiesTheStagingFolderHiddenFilesIncluded)
{
    const QString staging = mDocument->GetStagingPath();
    ASSERT_TRUE(Support::WriteFile(staging + QStringLiteral("/.hidden/x"), "x"));
    ASSERT_TRUE(Support::WriteFile(staging + QStringLiteral("/data/Z_1.tmp"), "x"));
    mDocument->SetPathName(File(QStringLiteral("Run.lvw")));
    mDocument->NewDocument();
    EXPECT_TRUE(mDocument->IsUntitled());
    EXPECT_EQ(Support::Tree(staging), QStringList({ "data", "images", "sprites", "videos" }));
}

class PageDouble : public IPageTemplateSource
{
public:
    bool WriteCurrentPage(QDomElement& root) override
    {
        root.appendChild(root.ownerDocument().createElement(QStringLiteral("Page")));
        return mWrites;
    }
    bool mWrites = true;
};

TEST(LorvantaPageTemplate, WrittenAsUtf16WithItsTypeOnlyWhenThePageWroteItself)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("My Page.xml"));
    EXPECT_FALSE(LorvantaApp::WritePageTemplate(path));

    PageDouble page;
    IPageTemplateSource::sInstance = &page;
    page.mWrites = false;
    EXPECT_FALSE(LorvantaApp::WritePageTemplate(path));
    EXPECT_FALSE(QFileInfo::exists(path));

    page.mWrites = true;
    EXPECT_TRUE(LorvantaApp::WritePageTemplate(path));
    IPageTemplateSource::sInstance = nullptr;
    const QByteArray bytes = Support::ReadFile(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("LorvantaPageTemplate"));
    EXPECT_EQ(document.documentElement().attribute(QStringLiteral("Type")), QStringLiteral("My Page.xml"));
    EXPECT_EQ(ChildNames(document.documentElement()), QStringList { "Page" });
}

} // namespace LorvantaDocumentTestNs

namespace LorvantaDocumentTestNs {

TalvoSensor* SensorWithMeasurements(int sensorID, const QStringList& names)
{
    QString text = QStringLiteral(
        "<Sensor ID=\"%1\" Name=\"Probe\" DefaultRate=\"20Hz\" MaxRate=\"1000Hz\">"
        "<Measurement ID=\"0\" Name=\"Raw\" Type=\"RawAnalog\" DataSize=\"2\" Internal=\"1\"/>")
                       .arg(sensorID);
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("<Measurement ID=\"%1\" Name=\"%2\" Type=\"FactoryCal\" Inputs=\"0\" "
                               "Params=\"0,0,10,20\" Visible=\"1\"/>")
                    .arg(i + 1)
                    .arg(names.at(i));
    text += QStringLiteral("</Sensor>");
    QDomDocument document;
    document.setContent(text);
    QDomElement element = document.documentElement();
    auto* sensor = new TalvoSensor();
    sensor->BuildFromDatasheet(element);
    return sensor;
}

QStringList LongNames(TalvoSensor* sensor)
{
    QStringList names;
    for (int id = 1; TalvoMeasurement* measurement = sensor->FindMeasurement(id); ++id) {
        ZData::IDataMeasurement* data = ZData::Repository()->GetDataMeasurement(measurement->GetEUID());
        names << (data ? data->GetLongName() : QStringLiteral("<none>"));
    }
    return names;
}

// Repeated names within one sensor get the next free number; the same name
// on another sensor stays.
TEST(LorvantaDocumentNames, RepeatedMeasurementNamesOfOneSensorAreNumbered)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    ZStagingFolder staging;
    ASSERT_TRUE(staging.IsValid());
    staging.Reset();
    HubTestScope scope;
    ZData::StartRepository();
    {
        ScriptedInterface* device = scope.AddScripted(13, QStringLiteral("port"));
        TalvoSensor* first = SensorWithMeasurements(5000, { "Force", "Force 2", "Force", "Force", "Angle" });
        TalvoSensor* second = SensorWithMeasurements(5001, { "Force", "Angle" });
        for (TalvoSensor* sensor : { first, second }) {
            device->PlaceSensor(sensor);
            sensor->SendSensorAndMeasurementAddedEvents();
        }
        LorvantaDocument::RenameDuplicateMeasurementNames();
        EXPECT_EQ(LongNames(first), QStringList({ "Force", "Force 2", "Force 3", "Force 4", "Angle" }));
        EXPECT_EQ(LongNames(second), QStringList({ "Force", "Angle" }));
        for (TalvoSensor* sensor : { first, second })
            sensor->RemoveAllMeasurements(false);
    }
    ZData::StopRepository();
    Namespaces::ZNumberedObjectID::Reset();
}

} // namespace LorvantaDocumentTestNs
