#include "app/workbook/toolbars/PageDisplayPalette.h"
#include "WorkbookTestFixture.h"
#include "base/settings/ZSettings.h"
#include "datacommon/tokens/ZDataToken.h"
#include "gui/widgets/ZToolButton.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace PageDisplayPaletteTestNs {

char sPageStandIn = 0;
// Stands for the page the palette stands on; the palette never touches it.
WorkbookPage* StandInPage()
{
    return reinterpret_cast<WorkbookPage*>(&sPageStandIn);
}

class PaletteTest : public LvTest::WorkbookSceneTest
{
protected:
    void SetUp() override
    {
        LvTest::WorkbookSceneTest::SetUp();
        ZSettings().clear();
        mHost = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        mHost.reset();
        ZSettings().clear();
        LvTest::WorkbookSceneTest::TearDown();
    }

    PageDisplayPalette* MakePalette(WorkbookPage* page = nullptr, bool masterPage = false)
    {
        auto* palette = new PageDisplayPalette(mHost.get(), page, masterPage);
        QObject::connect(palette, &PageDisplayPalette::SignalAddPaletteItem, mScene.get(),
            &WorkbookPageContentScene::OnAddDisplayPaletteItem);
        mHost->show();
        return palette;
    }

    static QStringList VisibleEntries(PageDisplayPalette* palette)
    {
        QStringList names;
        for (QAction* entry : palette->GetEntries())
            if (entry->isVisible())
                names << static_cast<PageDisplayPaletteItemWidgetAction*>(entry)->GetDisplayClassName();
        return names;
    }

    static QMimeData* TokenData(ZData::DataSourceType::Enum type)
    {
        auto* data = new QMimeData();
        ZDataToken token(ExperimentUID(), ExperimentUID(), type, ZData::UnitType::Enum(0));
        token.SaveAsMimeData(*data);
        return data;
    }

    std::unique_ptr<QWidget> mHost;
};

TEST_F(PaletteTest, OffersTheTypesSortedWithTheirSettingsAndLabels)
{
    PageDisplayPalette* palette = MakePalette(StandInPage());
    EXPECT_EQ(palette->GetToolBarKind(), 2);
    EXPECT_EQ(palette->objectName(), QStringLiteral("PageDisplayPallete"));
    EXPECT_EQ(palette->GetTitleLabel()->text(), QStringLiteral("Displays"));
    EXPECT_TRUE(palette->GetTitleLabel()->isVisible());
    int previous = -1;
    QStringList all;
    for (QAction* entry : palette->GetEntries()) {
        auto* action = static_cast<PageDisplayPaletteItemWidgetAction*>(entry);
        EXPECT_GE(action->GetSortOrder(), previous);
        previous = action->GetSortOrder();
        all << action->GetDisplayClassName();
        ASSERT_NE(action->GetItem(), nullptr);
    }
    // No internal types, and no picture type on an ordinary page.
    EXPECT_FALSE(all.contains(QStringLiteral("LVVelmarSpecialLineGraph")));
    EXPECT_FALSE(all.contains(QStringLiteral("LVImageElement")));
    EXPECT_EQ(all.first(), QStringLiteral("LVLineGraph"));
    EXPECT_EQ(palette->GetVisibilityMenuItemCount(), all.size());
    // Every type with a settings key starts shown.
    EXPECT_EQ(VisibleEntries(palette), all);
}

TEST_F(PaletteTest, SettingsHideEntriesAndLabels)
{
    ZSettings settings;
    settings.setValue(QStringLiteral("ShowFFT"), false);
    settings.setValue(QStringLiteral("DisplayLables"), false);
    settings.sync();
    PageDisplayPalette* palette = MakePalette(StandInPage());
    EXPECT_FALSE(palette->FindEntry(QStringLiteral("LVSpectralAnalyzer"))->isVisible());
    EXPECT_TRUE(palette->FindEntry(QStringLiteral("LVHistogramDisplay"))->isVisible());
    EXPECT_FALSE(palette->GetTitleLabel()->isVisible());
    PageDisplayPaletteItem* item = palette->FindEntry(QStringLiteral("LVLineGraph"))->GetItem();
    EXPECT_TRUE(item->GetTextLabel()->isHidden());
    EXPECT_EQ(item->layout()->contentsMargins(), QMargins(4, 0, 4, 0));
}

TEST_F(PaletteTest, MasterPageOffersOnlyMediaTypes)
{
    PageDisplayPalette* palette = MakePalette(StandInPage(), true);
    QStringList all;
    for (QAction* entry : palette->GetEntries())
        all << static_cast<PageDisplayPaletteItemWidgetAction*>(entry)->GetDisplayClassName();
    EXPECT_EQ(all,
        QStringList({ QStringLiteral("LVTextEdit"), QStringLiteral("LVTextEntry"),
            QStringLiteral("LVImageElement") }));
    // The picture type has no settings key and starts hidden.
    EXPECT_FALSE(palette->FindEntry(QStringLiteral("LVImageElement"))->isVisible());
    palette->ShowOnlyCategory(DisplayPluginDatabase::CategoryID::Media);
    EXPECT_EQ(VisibleEntries(palette), all);
}

TEST_F(PaletteTest, SavesEachEntryUnderItsOwnNameAndReadsOldSharedNames)
{
    PageDisplayPalette* palette = MakePalette(StandInPage());
    palette->FindEntry(QStringLiteral("LVHistogramDisplay"))->setVisible(false);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("PageDisplayPalette"));
    palette->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("Visible")), QStringLiteral("TRUE"));
    EXPECT_EQ(
        element.firstChildElement(QStringLiteral("ObjNameHistogram")).attribute(QStringLiteral("Visible")),
        QStringLiteral("FALSE"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("ObjNameFFT")).attribute(QStringLiteral("Visible")),
        QStringLiteral("TRUE"));
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("ObjNameBarMeter")).isNull());

    // The choice survives a reopen: only the histogram stays hidden.
    PageDisplayPalette* reopened = MakePalette(StandInPage());
    reopened->Open(element);
    EXPECT_FALSE(reopened->FindEntry(QStringLiteral("LVHistogramDisplay"))->isVisible());
    EXPECT_TRUE(reopened->FindEntry(QStringLiteral("LVSpectralAnalyzer"))->isVisible());

    // Files with the old shared names: both entries follow the shared child.
    QDomDocument old;
    ASSERT_TRUE(old.setContent(QStringLiteral("<PageDisplayPalette><ObjNameFFT Visible=\"FALSE\"/>"
                                              "<ObjNameLineGraph Visible=\"FALSE\"/><ObjNameDataTable/>"
                                              "</PageDisplayPalette>")));
    QDomElement oldElement = old.documentElement();
    PageDisplayPalette* legacy = MakePalette(StandInPage());
    legacy->FindEntry(QStringLiteral("LVBarMeter"))->setVisible(false);
    legacy->Open(oldElement);
    EXPECT_FALSE(legacy->FindEntry(QStringLiteral("LVSpectralAnalyzer"))->isVisible());
    EXPECT_FALSE(legacy->FindEntry(QStringLiteral("LVHistogramDisplay"))->isVisible());
    EXPECT_FALSE(legacy->FindEntry(QStringLiteral("LVLineGraph"))->isVisible());
    EXPECT_TRUE(legacy->FindEntry(QStringLiteral("LVBarMeter"))->isVisible()); // "Visible" absent: true
    EXPECT_TRUE(legacy->FindEntry(QStringLiteral("LVDataMeter"))->isVisible()); // no child: kept
}

TEST_F(PaletteTest, DoubleClickAddsTheDisplayToThePage)
{
    PageDisplayPalette* palette = MakePalette();
    PageDisplayPaletteItem* item = palette->FindEntry(QStringLiteral("LVDataMeter"))->GetItem();
    ASSERT_NE(item, nullptr);
    QTest::mouseDClick(item, Qt::LeftButton);
    ASSERT_EQ(mScene->GetItemCount(), 1);
    WorkbookItem* added = mScene->GetWorkbookItems(Qt::AscendingOrder).first();
    EXPECT_EQ(added->GetDisplayClassName(), QStringLiteral("LVDataMeter"));
    // With empty token data.
    EXPECT_TRUE(
        TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")).contains(QStringLiteral("DropMimeData:")));
}

TEST_F(PaletteTest, ADroppedMeasurementOfAnAcceptedKindAddsADisplayShowingIt)
{
    PageDisplayPalette* palette = MakePalette();
    PageDisplayPaletteItem* graph = palette->FindEntry(QStringLiteral("LVLineGraph"))->GetItem();
    PageDisplayPaletteItem* text = palette->FindEntry(QStringLiteral("LVTextEdit"))->GetItem();
    std::unique_ptr<QMimeData> token(TokenData(ZData::DataSourceType::SensorMeasurement));
    const QPoint at(5, 5);

    QDragEnterEvent enter(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(graph->IsHighlighted());
    QDragMoveEvent move(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &move);
    EXPECT_TRUE(move.isAccepted());
    // The text display takes no measurements; other formats are not taken.
    QDragEnterEvent enterText(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(text, &enterText);
    QDragMoveEvent refused(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(text, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QMimeData plain;
    plain.setText(QStringLiteral("hello"));
    QDragEnterEvent other(at, Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &other);
    EXPECT_FALSE(other.isAccepted());

    QDragEnterEvent back(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &back);
    QDropEvent drop(at, Qt::CopyAction, token.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &drop);
    EXPECT_FALSE(graph->IsHighlighted());
    ASSERT_EQ(mScene->GetItemCount(), 1);
    EXPECT_TRUE(TestDisplayContent::CallsOf(QStringLiteral("LVLineGraph"))
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("DropMimeData:ZDataToken")));
}

TEST_F(PaletteTest, DraggingAnEntryStartsOnlyPastTheDragDistanceAndRestoresTheEntries)
{
    PageDisplayPalette* palette = MakePalette();
    PageDisplayPaletteItem* item = palette->FindEntry(QStringLiteral("LVDataTable"))->GetItem();
    QSignalSpy started(palette, &PageDisplayPalette::SignalStartDrag);
    QTest::mousePress(item, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(item->IsHighlighted());
    QMouseEvent small(QEvent::MouseMove, QPointF(11, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &small);
    EXPECT_EQ(started.count(), 0);
    const int far = 10 + QApplication::startDragDistance();
    QMouseEvent large(QEvent::MouseMove, QPointF(far, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The drag ends at once offscreen; afterwards the entries take drops
    // again and the entry is no longer highlighted.
    QCoreApplication::sendEvent(item, &large);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.first().first().value<QObject*>(), item);
    EXPECT_TRUE(item->acceptDrops());
    EXPECT_FALSE(item->IsHighlighted());
}

TEST_F(PaletteTest, EntriesCanBeHiddenThroughTheVisibilityMenu)
{
    ConfigurableFrame::SetVisibilityCommandFactory(
        [](ConfigurableFrame&, const ConfigurableFrame::VisibilityChanges& changes) -> QUndoCommand* {
            auto* command = new QUndoCommand();
            for (const auto& change : changes)
                static_cast<QAction*>(change.first)->setVisible(change.second);
            return command;
        });
    PageDisplayPalette* palette = MakePalette(StandInPage());
    // Menu entries follow the registry's order: find the graph's by its text.
    int graph = -1;
    for (int i = 0; i < palette->GetVisibilityMenuItemCount(); ++i)
        if (palette->GetVisibilityMenuText(i) == palette->FindEntry(QStringLiteral("LVLineGraph"))->text())
            graph = i;
    ASSERT_GE(graph, 0);
    QObject::connect(palette, &ConfigurableFrame::AboutToShowVisibilityMenu, palette, [palette, graph]() {
        QTimer::singleShot(0, palette, [palette, graph]() {
            QMenu* menu = palette->GetVisibilityEntriesMenu();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->actions().at(graph)->isChecked());
            menu->actions().at(graph)->trigger();
            palette->GetVisibilityButton()->menu()->close();
        });
    });
    QTest::mouseClick(palette->GetVisibilityButton(), Qt::LeftButton);
    ConfigurableFrame::SetVisibilityCommandFactory(nullptr);
    EXPECT_FALSE(palette->FindEntry(QStringLiteral("LVLineGraph"))->isVisible());
    EXPECT_TRUE(palette->IsVisibilityChangedByUser(graph));
}

} // namespace PageDisplayPaletteTestNs
