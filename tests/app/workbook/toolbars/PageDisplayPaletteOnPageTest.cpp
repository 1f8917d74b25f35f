#include "app/workbook/toolbars/PageDisplayPalette.h"
#include "gui/widgets/ZToolButton.h"
#include "pages/WorkbookTestFixture.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

namespace PageDisplayPaletteOnPageTestNs {

using PaletteOnPageTest = LvTest::WorkbookTest;

TEST_F(PaletteOnPageTest, DoubleClickingAnEntryAddsItsDisplayToThePageAsOneStep)
{
    WorkbookPage* page = mWorkbook->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    PageDisplayPalette* palette = page->GetDisplayPalette();
    ASSERT_NE(palette, nullptr);
    PageDisplayPaletteItemWidgetAction* entry = palette->FindEntry(QStringLiteral("LVDataTable"));
    ASSERT_TRUE(entry && entry->GetItem());
    const int steps = UndoSteps();
    QTest::mouseDClick(entry->GetItem(), Qt::LeftButton);
    WorkbookPageContentScene* scene = page->GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetItemCount(), 1);
    EXPECT_EQ(scene->GetWorkbookItems(Qt::AscendingOrder).first()->GetDisplayClassName(),
        QStringLiteral("LVDataTable"));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(scene->GetItemCount(), 0);
}

TEST_F(PaletteOnPageTest, AnEntryUntickedInTheVisibilityMenuIsHiddenUntilUndo)
{
    PageDisplayPalette* palette = mWorkbook->GetCurrentPage()->GetDisplayPalette();
    ASSERT_NE(palette, nullptr);
    PageDisplayPaletteItemWidgetAction* meter = palette->FindEntry(QStringLiteral("LVDataMeter"));
    ASSERT_TRUE(meter && meter->isVisible());
    int index = -1;
    for (int i = 0; i < palette->GetVisibilityMenuItemCount(); ++i)
        if (palette->GetVisibilityMenuText(i)
            == meter->text().remove(QStringLiteral("-\n")).replace('\n', ' '))
            index = i;
    ASSERT_GE(index, 0);
    QObject::connect(palette, &ConfigurableFrame::AboutToShowVisibilityMenu, palette, [palette, index]() {
        QTimer::singleShot(0, palette, [palette, index]() {
            if (QMenu* menu = palette->GetVisibilityEntriesMenu())
                menu->actions().at(index)->trigger();
            palette->GetVisibilityButton()->menu()->close();
        });
    });
    const int steps = UndoSteps();
    QTest::mouseClick(palette->GetVisibilityButton(), Qt::LeftButton);
    EXPECT_FALSE(meter->isVisible());
    EXPECT_TRUE(palette->IsVisibilityChangedByUser(index));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_TRUE(meter->isVisible());
}

} // namespace PageDisplayPaletteOnPageTestNs
