#include "WorkbookTestFixture.h"
#include "base/classfactory/ZClassFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QTemporaryDir>

namespace WorkbookPageContentSceneSaveTestNs {

QObject* CreateImageAnalysis()
{
    return new TestDisplayContent(QStringLiteral("LVImageAnalysis"));
}

class SceneSaveTest : public LvTest::WorkbookSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        LvTest::WorkbookSceneTest::SetUpTestSuite();
        ZClassFactory::Instance()->RegisterDisplayClass(
            QStringLiteral("LVImageAnalysis"), &CreateImageAnalysis);
    }

    QDomElement SavePage()
    {
        QDomElement page = mDocument.createElement(QStringLiteral("WorkbookPage"));
        mDocument.appendChild(page);
        mScene->Save(page);
        return page;
    }

    static QDomElement Parse(QDomDocument& document, const QString& xml)
    {
        EXPECT_TRUE(document.setContent(xml));
        return document.documentElement();
    }

    int StackIndex() const { return ZUndoStack::Instance()->Index(); }

    QDomDocument mDocument;
};

QStringList Types(const QList<WorkbookItem*>& items)
{
    QStringList types;
    for (WorkbookItem* item : items)
        types << item->GetDisplayClassName();
    return types;
}

TEST_F(SceneSaveTest, SavesTopmostFirstAndRestoresGeometryStackingAndContent)
{
    WorkbookItem* a = Add("LVLineGraph");
    WorkbookItem* b = Add("LVDataTable");
    WorkbookItem* c = Add("LVDataMeter");
    ASSERT_TRUE(a && b && c);
    Content(b)->mState = QStringLiteral("table state");
    const QList<WorkbookItem*> before = mScene->GetWorkbookItems(Qt::AscendingOrder);
    QList<QRectF> geometries;
    for (WorkbookItem* item : before)
        geometries << item->geometry();

    QDomElement page = SavePage();
    QStringList saved;
    for (QDomElement e = page.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        saved << e.tagName() + QLatin1Char(':') + e.attribute(QStringLiteral("GUID"));
    EXPECT_EQ(saved,
        QStringList({ QStringLiteral("WorkbookItem:LVDataMeter"), QStringLiteral("WorkbookItem:LVDataTable"),
            QStringLiteral("WorkbookItem:LVLineGraph") }));

    WorkbookPageContentScene restored(nullptr, nullptr);
    restored.setSceneRect(0, 0, 800, 600);
    const int index = StackIndex();
    restored.Open(page);
    EXPECT_EQ(StackIndex(), index); // opening is not an undo step
    EXPECT_FALSE(restored.IsRestoring());
    const QList<WorkbookItem*> after = restored.GetWorkbookItems(Qt::AscendingOrder);
    EXPECT_EQ(Types(after), Types(before));
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after[i]->geometry(), geometries[i]) << i;
    EXPECT_EQ(Content(after[1])->mState, QStringLiteral("table state"));
    EXPECT_FALSE(restored.HasSelection());
}

TEST_F(SceneSaveTest, UndoableOpenPushesOneInsertionPerDisplay)
{
    Add("LVLineGraph");
    Add("LVDataMeter");
    QDomElement page = SavePage();
    WorkbookPageContentScene target(nullptr, nullptr);
    target.setSceneRect(0, 0, 800, 600);
    target.SetInsertUndoable(true);
    const int index = StackIndex();
    target.Open(page);
    EXPECT_EQ(StackIndex(), index + 2);
    EXPECT_EQ(target.GetItemCount(), 2);
    ZUndoStack::Instance()->Undo();
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(target.GetItemCount(), 0);
}

// Page content is outside input: broken or unknown elements are reported and
// skipped, the rest opens.
TEST_F(SceneSaveTest, SkipsUnknownAndMalformedDisplaysAndOpensTheRest)
{
    const QString place
        = QStringLiteral("<Position X=\"0.1\" Y=\"0.1\"/><Size Width=\"0.3\" Height=\"0.3\"/>");
    const QString xml = QStringLiteral("<WorkbookPage><PageSize Width=\"800\" Height=\"600\"/>"
                                       "<WorkbookItem>%1</WorkbookItem>"
                                       "<WorkbookItem GUID=\"LVNoSuchDisplay\">%1</WorkbookItem>"
                                       "<WorkbookItem GUID=\"LVLineGraph\"/>"
                                       "<WorkbookItem GUID=\"LVLineGraph\"><Position X=\"0\" Y=\"0\"/>"
                                       "<Size Width=\"1e308\" Height=\"0.5\"/></WorkbookItem>"
                                       "<WorkbookItem GUID=\"LVLineGraph\"><Position X=\"nan\" Y=\"0\"/>"
                                       "<Size Width=\"0.5\" Height=\"0.5\"/></WorkbookItem>"
                                       "<WorkbookItem GUID=\"LVLineGraph\" ZValue=\"abc\">%1</WorkbookItem>"
                                       "<Other GUID=\"LVDataMeter\">%1</Other>"
                                       "<WorkbookItem GUID=\"LVDataMeter\">%1</WorkbookItem>"
                                       "<WorkbookItem GUID=\"LVImageElement\">%1</WorkbookItem>"
                                       "</WorkbookPage>")
                            .arg(place);
    QDomDocument document;
    QDomElement page = Parse(document, xml);
    mScene->Open(page);
    EXPECT_EQ(Types(mScene->GetWorkbookItems(Qt::AscendingOrder)),
        QStringList({ QStringLiteral("LVDataMeter"), QStringLiteral("LVImageAnalysis") }));
    const QRectF geometry = mScene->GetWorkbookItems(Qt::AscendingOrder).first()->geometry();
    EXPECT_EQ(geometry, QRectF(80, 60, 240, 180));

    QDomDocument none;
    QDomElement emptyPage = Parse(none, QStringLiteral("<WorkbookPage/>"));
    WorkbookPageContentScene other(nullptr, nullptr);
    other.Open(emptyPage);
    EXPECT_EQ(other.GetItemCount(), 0);
}

TEST_F(SceneSaveTest, WritesATemplateThatReadsBackAsTheSameArrangement)
{
    mScene->setSceneRect(0, 0, 1000, 500);
    Add("LVLineGraph");
    Add("LVDataTable");
    // Snapped to the grid or dragged, a display may reach past the page's
    // edge; the template keeps it there.
    Add("LVDataDigits")->setGeometry(QRectF(900, 420, 120, 90));
    QTemporaryDir dir;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("LorvantaPageTemplate"));
    root.setAttribute(QStringLiteral("Type"), QStringLiteral("wide.xml"));
    document.appendChild(root);
    ASSERT_TRUE(mScene->WriteTemplate(root, dir.path()));

    const QImage thumbnail(dir.filePath(QStringLiteral("wide.png")));
    EXPECT_EQ(thumbnail.size(), QSize(512, 512)); // squeezed, aspect ignored
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Image")).attribute(QStringLiteral("FileName")),
        QStringLiteral("wide.png"));

    // Written as the file command writes it, then read as a template.
    const QString path = dir.filePath(QStringLiteral("wide.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document.toByteArray(1));
    file.close();
    DisplayPluginTemplateSpec spec;
    ASSERT_TRUE(DisplayPluginDatabase::Instance()->ReadTemplateFile(QString(), path, spec));
    const QList<WorkbookItem*> items = mScene->GetWorkbookItems(Qt::AscendingOrder);
    ASSERT_EQ(spec.mPlacements.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(spec.mPlacements[i].mSpec.mDisplayClassName, items[i]->GetDisplayClassName());
        EXPECT_EQ(mScene->GetTemplateItemRect(spec.mPlacements[i].mBounds, QRectF()), items[i]->geometry());
    }

    // A thumbnail that cannot be written leaves the element unchanged.
    QDomElement other = document.createElement(QStringLiteral("LorvantaPageTemplate"));
    other.setAttribute(QStringLiteral("Type"), QStringLiteral("x.xml"));
    EXPECT_FALSE(mScene->WriteTemplate(other, dir.filePath(QStringLiteral("no/such/folder"))));
    EXPECT_FALSE(other.hasChildNodes());
}

TEST_F(SceneSaveTest, EveryPredefinedTemplateAppliesAsOneUndoStep)
{
    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    ASSERT_EQ(registry->GetTemplateCount(), 8);
    for (int i = 0; i < registry->GetTemplateCount(); ++i) {
        DisplayPluginTemplateSpec spec;
        registry->GetTemplate(i, spec);
        SCOPED_TRACE(spec.mType.toStdString());
        WorkbookPageContentScene scene(nullptr, nullptr);
        scene.setSceneRect(0, 0, 800, 600);
        // As the palette sends it: the payload of the template.
        QMimeData display;
        spec.WriteToMimeData(display);
        const int index = StackIndex();
        scene.OnAddDisplayPaletteItem(display, QMimeData());
        EXPECT_EQ(StackIndex(), index + 1);
        const QList<WorkbookItem*> items = scene.GetWorkbookItems(Qt::AscendingOrder);
        ASSERT_EQ(items.size(), spec.mPlacements.size());
        QRectF covered;
        for (int p = 0; p < items.size(); ++p) {
            EXPECT_EQ(items[p]->GetDisplayClassName(), spec.mPlacements[p].mSpec.mDisplayClassName);
            covered |= items[p]->geometry();
        }
        EXPECT_EQ(covered, QRectF(0, 0, 800, 600));
        EXPECT_TRUE(items.first()->isSelected());
        ZUndoStack::Instance()->Undo();
        EXPECT_EQ(scene.GetItemCount(), 0);
    }
}

TEST_F(SceneSaveTest, PlacesTemplateDisplaysInTheTargetArea)
{
    DisplayPluginTemplateSpec spec;
    DisplayPluginPlacement left;
    left.mBounds = QRectF(0, 0, 0.5, 1);
    left.mSpec = Spec("LVLineGraph");
    DisplayPluginPlacement unknown;
    unknown.mBounds = QRectF(0.5, 0, 0.5, 1);
    unknown.mSpec.mDisplayClassName = QStringLiteral("LVNoSuchDisplay");
    spec.mPlacements << left << unknown;
    mScene->AddTemplate(spec, QMimeData(), QRectF(100, 50, 400, 300));
    const QList<WorkbookItem*> items = mScene->GetWorkbookItems(Qt::AscendingOrder);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->geometry(), QRectF(100, 50, 200, 300));

    // Nothing that can be made: no undo step.
    DisplayPluginTemplateSpec nothing;
    nothing.mPlacements << unknown;
    const int index = StackIndex();
    mScene->AddTemplate(nothing, QMimeData(), QRectF());
    EXPECT_EQ(StackIndex(), index);
}

} // namespace WorkbookPageContentSceneSaveTestNs
