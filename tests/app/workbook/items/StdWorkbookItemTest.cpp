#include "WorkbookTestFixture.h"
#include "app/workbook/items/LVDataOptionsProperty.h"
#include "app/workbook/items/LVDisplayTitle.h"
#include "app/workbook/items/WorkbookItemToolbar.h"
#include "base/settings/ZSettings.h"
#include "doubles/RecordingWorkspace.h"
#include "support/SpinUntil.h"

#include <QDomDocument>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>

namespace StdWorkbookItemTestNs {

using ItemTest = LvTest::WorkbookSceneTest;

QStringList ChildNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

QDomElement Parse(QDomDocument& document, const QString& xml)
{
    EXPECT_TRUE(document.setContent(xml));
    return document.documentElement();
}

TEST_F(ItemTest, SavesAndOpensAsAWorkbookItemElementScaledToThePage)
{
    WorkbookItem* item = Add("LVDataMeter");
    item->setGeometry(100, 60, 200, 150);
    item->setZValue(0.25);
    item->SetDrawBorder(false);
    item->SetBackgroundColor(QColor(10, 20, 30));
    item->SetTransparentBackground(true);
    item->SetHideToolBarWhenLocked(true);
    item->GetDataOptions()->SetAddNewDataSetsFromPriorPages(true);
    item->GetTitle()->setPlainText(QStringLiteral("Pressure"));
    Content(item)->mState = QStringLiteral("saved state");

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("WorkbookItem"));
    document.appendChild(element);
    item->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("GUID")), QStringLiteral("LVDataMeter"));
    EXPECT_EQ(element.attribute(QStringLiteral("ToolBarPinned")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("ShowFrame")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("TitleVisible")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("ToolBarHiddenWhenLocked")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("ZValue")).toDouble(), 0.25);
    EXPECT_EQ(ChildNames(element),
        QStringList({ "BackgroundColor", "FrameColor", "Position", "Size", "DataOptions", "WorkbookToolBar",
            "DisplayTitle", "LVDataMeter" }));
    const QDomElement position = element.firstChildElement(QStringLiteral("Position"));
    EXPECT_DOUBLE_EQ(position.attribute(QStringLiteral("X")).toDouble(), 0.125);
    EXPECT_DOUBLE_EQ(position.attribute(QStringLiteral("Y")).toDouble(), 0.1);

    // Opened on a page twice the size: the same fractions of the page.
    WorkbookPageContentScene bigger(nullptr, nullptr);
    bigger.setSceneRect(0, 0, 1600, 1200);
    QMimeData none;
    WorkbookItem* copy = bigger.CreateDisplayItem(Spec("LVDataMeter"), none, QRectF());
    ASSERT_NE(copy, nullptr);
    copy->Open(element);
    EXPECT_EQ(copy->geometry(), QRectF(200, 120, 400, 300));
    EXPECT_EQ(copy->zValue(), 0.25);
    EXPECT_FALSE(copy->GetDrawBorder());
    EXPECT_TRUE(copy->GetTransparentBackground());
    EXPECT_EQ(copy->GetBackgroundColor().rgb(), QColor(10, 20, 30).rgb());
    EXPECT_TRUE(copy->GetHideToolBarWhenLocked());
    EXPECT_FALSE(copy->GetFloatingToolBar());
    EXPECT_TRUE(copy->GetShowTitle());
    EXPECT_TRUE(copy->GetDataOptions()->GetAddNewDataSetsFromPriorPages());
    EXPECT_EQ(copy->GetTitle()->toPlainText(), QStringLiteral("Pressure"));
    EXPECT_EQ(Content(copy)->mState, QStringLiteral("saved state"));
    delete copy;
}

TEST_F(ItemTest, OpensMissingOrMisspelledAttributesWithTheirDefaults)
{
    struct Case
    {
        const char* name;
        const char* xml;
        bool frame;
        bool title;
        bool floating;
        QRectF geometry;
    };
    const Case cases[] = {
        { "bare", R"(<WorkbookItem GUID="LVDataMeter"><Position X="0.5" Y="0.5"/></WorkbookItem>)", false,
            false, false, QRectF(400, 300, 0, 0) },
        { "lower-case flags",
            R"(<WorkbookItem GUID="LVDataMeter" ShowFrame="true" TitleVisible="True" ToolBarPinned="true"/>)",
            false, false, false, QRectF(0, 0, 0, 0) },
        { "all set",
            R"(<WorkbookItem GUID="LVDataMeter" ShowFrame="TRUE" TitleVisible="TRUE" ToolBarPinned="TRUE">)"
            R"(<Size Width="0.25" Height="0.5"/></WorkbookItem>)",
            true, true, true, QRectF(0, 0, 200, 300) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData none;
        std::unique_ptr<WorkbookItem> item(mScene->CreateDisplayItem(Spec("LVDataMeter"), none, QRectF()));
        QDomDocument document;
        QDomElement element = Parse(document, QString::fromLatin1(c.xml));
        item->Open(element);
        EXPECT_EQ(item->GetDrawBorder(), c.frame);
        EXPECT_EQ(item->GetShowTitle(), c.title);
        EXPECT_EQ(item->GetFloatingToolBar(), c.floating);
        EXPECT_EQ(item->geometry(), c.geometry);
    }
}

TEST_F(ItemTest, OpensAStoredPictureAnalysisElementUnderItsNewName)
{
    QMimeData none;
    std::unique_ptr<WorkbookItem> item(mScene->CreateDisplayItem(Spec("LVImageElement"), none, QRectF()));
    ASSERT_NE(item, nullptr);
    QDomDocument document;
    QDomElement element = Parse(document,
        QStringLiteral(
            R"(<WorkbookItem GUID="LVImageElement"><LVImageAnalysis State="marked"/></WorkbookItem>)"));
    TestDisplayContent::Journal().clear();
    item->Open(element);
    EXPECT_EQ(Content(item.get())->mState, QStringLiteral("marked"));
    EXPECT_EQ(item->GetDisplayClassName(), QStringLiteral("LVImageAnalysis"));
}

TEST_F(ItemTest, KeepsColoursAndTransparencyApart)
{
    WorkbookItem* item = Add("LVDataMeter");
    item->SetTransparentBackground(true);
    item->SetBackgroundColor(QColor(200, 100, 50));
    EXPECT_TRUE(item->GetTransparentBackground());
    EXPECT_EQ(item->GetBackgroundColor().red(), 200);

    {
        ZSettings settings;
        settings.setValue(QStringLiteral("BorderColor"), 0x40FF0000u);
        settings.setValue(QStringLiteral("TransparentBackground"), false);
        settings.setValue(QStringLiteral("DrawBorder"), false);
    }
    item->ApplyDefaultSettings();
    EXPECT_EQ(item->GetBorderColor(), QColor(255, 0, 0, 255));
    EXPECT_FALSE(item->GetTransparentBackground());
    EXPECT_FALSE(item->GetDrawBorder());
    ZSettings().clear();
}

TEST_F(ItemTest, WritesItsTemplateEntryAsPageFractions)
{
    mScene->setSceneRect(0, 0, 1000, 500);
    WorkbookItem* item = Add("LVDataMeter");
    item->setGeometry(100, 50, 200, 100);
    item->setZValue(0.5);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("LorvantaPageTemplate"));
    document.appendChild(root);
    ASSERT_TRUE(item->WriteTemplate(root));
    const QDomElement display = root.firstChildElement(QStringLiteral("Display"));
    EXPECT_EQ(display.attribute(QStringLiteral("Type")), QStringLiteral("LVDataMeter"));
    const QDomElement bounds = display.firstChildElement(QStringLiteral("Bounds"));
    EXPECT_DOUBLE_EQ(bounds.attribute(QStringLiteral("Left")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(bounds.attribute(QStringLiteral("Top")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(bounds.attribute(QStringLiteral("Width")).toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(bounds.attribute(QStringLiteral("Height")).toDouble(), 0.2);
    EXPECT_EQ(
        display.firstChildElement(QStringLiteral("ZOrder")).attribute(QStringLiteral("Value")).toDouble(),
        0.5);
}

TEST_F(ItemTest, DragInfoTravelsAsAddressAndGrabOffset)
{
    WorkbookItemDragInfo info;
    info.mAddress = Q_INT64_C(0x123456789A);
    info.mOffsetX = 12.5;
    info.mOffsetY = -3.25;
    const QByteArray bytes = info.ToByteArray();
    EXPECT_EQ(bytes.size(), 24);
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("000000123456789a"));
    WorkbookItemDragInfo read;
    ASSERT_TRUE(read.FromByteArray(bytes));
    EXPECT_EQ(read.mAddress, info.mAddress);
    EXPECT_EQ(read.mOffsetX, 12.5);
    EXPECT_EQ(read.mOffsetY, -3.25);
    EXPECT_FALSE(WorkbookItemDragInfo().FromByteArray(bytes.left(20)));
}

TEST_F(ItemTest, DataOptionsFollowThePageAndReachTheDisplay)
{
    WorkbookItem* item = Add("LVDataMeter");
    LVDataOptionsProperty* options = item->GetDataOptions();
    ASSERT_NE(options, nullptr);
    TestDisplayContent::Journal().clear();
    options->setProperty("AddNewDataSets", false);
    options->setProperty("AddNewDataSets", false);
    EXPECT_EQ(TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")),
        QStringList({ "SetRespondToNewDataSets:0" }));
    EXPECT_FALSE(Content(item)->mRespond);
    // The text type has no data options.
    EXPECT_EQ(Add("LVTextEdit")->GetDataOptions(), nullptr);
}

TEST_F(ItemTest, SettingsShowTheDisplayFrameOptionsAndTitleInThePropertyPopup)
{
    WorkbookItem* item = Add("LVDataMeter");
    emit item->SignalSettingsTriggered(); // no workspace: nothing happens
    RecordingWorkspace workspace;
    emit item->SignalSettingsTriggered();
    ASSERT_EQ(workspace.mPopups, 1);
    EXPECT_EQ(workspace.mAnchor, item);
    EXPECT_EQ(workspace.mRect, QRectF(QPointF(0, 0), item->size()));
    QList<QObject*> objects;
    for (const auto& entry : workspace.mObjects)
        objects << entry.first;
    EXPECT_EQ(objects,
        QList<QObject*>(
            { Content(item), item, item->GetDataOptions(), static_cast<QObject*>(item->GetTitle()) }));
}

class ToolBarTest : public LvTest::WorkbookSceneTest
{
protected:
    void SetUp() override
    {
        LvTest::WorkbookSceneTest::SetUp();
        WorkbookItemToolbar::SetFadeDuration(20);
        mView = std::make_unique<QGraphicsView>(mScene.get());
        mView->resize(800, 600);
        mView->show();
    }
    void TearDown() override
    {
        mView.reset();
        WorkbookItemToolbar::SetFadeDuration(200);
        LvTest::WorkbookSceneTest::TearDown();
    }
    static bool FadedIn(WorkbookItemToolbar* bar)
    {
        return LvTest::SpinUntil([bar] { return bar->isVisible() && bar->GetAlpha() == 1.0; }, 5000);
    }
    static bool FadedOut(WorkbookItemToolbar* bar)
    {
        return LvTest::SpinUntil([bar] { return bar->isHidden(); }, 5000);
    }
    std::unique_ptr<QGraphicsView> mView;
};

TEST_F(ToolBarTest, FadesInOverASelectedDisplayAndGoesWhenDeselected)
{
    WorkbookItem* item = Add("LVDataMeter");
    WorkbookItemToolbar* bar = item->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), mView.get());
    EXPECT_TRUE(bar->HasToolBarProperties());
    EXPECT_TRUE(item->isSelected());
    ASSERT_TRUE(FadedIn(bar));
    // Five pixels above the display, as wide as the display on screen.
    item->setGeometry(100, 200, 300, 200);
    const QRect onScreen = mView->mapFromScene(item->sceneBoundingRect()).boundingRect();
    const QPoint topLeft = mView->viewport()->mapTo(mView.get(), onScreen.topLeft());
    EXPECT_EQ(bar->width(), onScreen.width());
    EXPECT_EQ(bar->x(), topLeft.x());
    EXPECT_EQ(bar->y(), topLeft.y() - bar->height() - 5);

    mScene->clearSelection();
    EXPECT_TRUE(bar->isHidden());

    // Pinned, the bar sits in the frame at full opacity.
    item->SetFloatingToolBar(true);
    EXPECT_TRUE(item->GetFloatingToolBar());
    EXPECT_EQ(item->GetToolBarProxy()->widget(), bar);
    EXPECT_EQ(bar->GetAlpha(), 1.0);
    item->SetFloatingToolBar(false);
    EXPECT_EQ(bar->parentWidget(), mView.get());
}

TEST_F(ToolBarTest, PreviewsOverAHoveredDisplay)
{
    WorkbookItem* item = Add("LVDataMeter");
    WorkbookItemToolbar* bar = item->GetToolBar();
    mScene->clearSelection();
    ASSERT_TRUE(bar->isHidden());
    TestDisplayContent::Journal().clear();

    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    mScene->sendEvent(item, &enter);
    EXPECT_TRUE(FadedIn(bar));
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    mScene->sendEvent(item, &leave);
    EXPECT_TRUE(FadedOut(bar));
    EXPECT_EQ(
        TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")), QStringList({ "HideFloatingButtons" }));
}

TEST_F(ToolBarTest, StaysHiddenOnALockedPageWhenTheDisplayAsksForIt)
{
    WorkbookItem* item = Add("LVDataMeter");
    WorkbookItemToolbar* bar = item->GetToolBar();
    ASSERT_TRUE(FadedIn(bar));
    item->SetHideToolBarWhenLocked(true);
    mScene->SetLocked(true);
    EXPECT_TRUE(bar->IsToolBarViewLocked());
    ASSERT_TRUE(FadedOut(bar));
    mScene->clearSelection();
    item->setSelected(true);
    EXPECT_TRUE(bar->isHidden());

    mScene->SetLocked(false);
    EXPECT_FALSE(bar->IsToolBarViewLocked());
    EXPECT_TRUE(FadedIn(bar));
}

} // namespace StdWorkbookItemTestNs
