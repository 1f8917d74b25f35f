#include "WorkbookTestFixture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace LvTest {

class PageOutputTest : public WorkbookTest
{
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        mPage = mWorkbook->GetPage(0);
        mItem = AddDisplay(mPage, "LVDataMeter");
        ASSERT_NE(mItem, nullptr);
        mItem->SetTransparentBackground(false);
        mItem->SetBackgroundColor(QColor(255, 0, 0));
        mItem->setSelected(true);
        mItem->SetFloatingToolBar(true);
    }

    // Output never shows selections or floating tool bars, and puts both back.
    void ExpectStatesKept() const
    {
        EXPECT_TRUE(mItem->isSelected());
        EXPECT_TRUE(mItem->GetFloatingToolBar());
    }

    WorkbookPage* mPage = nullptr;
    WorkbookItem* mItem = nullptr;
};

TEST_F(PageOutputTest, RendersThePageAtItsSizeWithTheDisplayOnIt)
{
    const QImage image = mWorkbook->RenderPageToImage(0, QSize(-1, -1));
    const QSizeF page = mPage->GetContentView()->sceneRect().size();
    ASSERT_EQ(image.size(), QSize(qRound(page.width()), qRound(page.height())));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(QColor(image.pixel(mItem->geometry().center().toPoint())), QColor(255, 0, 0));
    ExpectStatesKept();

    const QImage small = mWorkbook->RenderPageToImage(0, QSize(200, 100));
    EXPECT_EQ(small.size(), QSize(200, 100));
    EXPECT_EQ(mWorkbook->RenderPageToImage(5, QSize(200, 100)), QImage());
}

TEST_F(PageOutputTest, MasterDisplaysLieBeneathThePageInItsImage)
{
    mWorkbook->SlotEditMasterPage();
    WorkbookItem* master = AddDisplay(mWorkbook->GetMasterPage(), "LVDataMeter");
    ASSERT_NE(master, nullptr);
    master->SetTransparentBackground(false);
    master->SetBackgroundColor(QColor(0, 0, 255));
    mWorkbook->TabCloseRequested(0);
    // The page's own display covers the page; a smaller one leaves room.
    mItem->setGeometry(QRectF(20, 20, 100, 100));
    master->setGeometry(QRectF(300, 300, 100, 100));
    mPage->hide();
    mPage->show();

    const QImage image = mPage->GetContentView()->RenderPageImage(QSize(-1, -1));
    EXPECT_EQ(QColor(image.pixel(350, 350)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(70, 70)), QColor(255, 0, 0));
    // On such a page the selected display's picture is the whole page.
    mItem->setSelected(true); // switching pages cleared the selection
    EXPECT_EQ(mPage->GetContentView()->RenderSelectedDisplayImage(QSize(10, 10)).size(), image.size());
}

TEST_F(PageOutputTest, PrintsThePageAndTheSelectedDisplayToPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (bool selection : { false, true }) {
        SCOPED_TRACE(selection);
        TestDisplayContent::Journal().clear();
        const QString path = folder.filePath(selection ? "selection.pdf" : "page.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            QPainter painter(&printer);
            if (selection)
                mWorkbook->PrintSelection(painter, printer, QSize(400, 300), nullptr);
            else
                mWorkbook->PrintPage(0, printer, painter);
        }
        EXPECT_GT(QFileInfo(path).size(), 0);
        ExpectStatesKept();
        const QStringList calls = TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter"));
        if (selection) {
            EXPECT_EQ(calls.filter("Print"), (QStringList { "BeginPrint", "HasNextPrintPage", "EndPrint" }));
        } else {
            EXPECT_TRUE(calls.filter("Print").isEmpty());
        }
    }
}

} // namespace LvTest
