#pragma once

#include "app/api/IWorkbookPages.h"

#include <QDomElement>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

// A workbook of a chosen number of pages that prints each page as its number
// and records what was printed. It offers only the add-page and the
// options commands.
class FakeWorkbook : public QWidget, public IWorkbookPages
{
    Q_OBJECT

public:
    FakeWorkbook(QWidget* parent, bool addFirstPage)
        : QWidget(parent)
        , mPages(addFirstPage ? 1 : 0)
    { }

    int mPages;
    int mCurrent = 0;
    bool mSelection = false;
    int mAddedPages = 0;
    int mOptionsShown = 0;
    int mReleased = 0;
    QList<int> mPrinted;
    QList<QSize> mRendered;
    int mSelectionPrints = 0;
    QString mSaved = QStringLiteral("pages");
    QString mOpened;

    QWidget* GetWidget() override { return this; }
    void ReleasePages() override { ++mReleased; }
    int GetPageCount() override { return mPages; }
    int GetCurrentPageIndex() override { return mPages > 0 ? mCurrent : -1; }
    bool IsPrintablePage(int index) override { return index >= 0 && index < mPages; }
    bool CurrentPageHasSelection() override { return mSelection; }
    void PrintPage(int index, QPrinter& /*printer*/, QPainter& painter) override
    {
        mPrinted << index;
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(index + 1));
    }
    QImage RenderPageToImage(int index, const QSize& size) override
    {
        mPrinted << index;
        mRendered << size;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }
    void PrintSelection(
        QPainter& /*painter*/, QPrinter& /*printer*/, const QSize& /*size*/, ZProgressTask* /*task*/) override
    {
        ++mSelectionPrints;
    }
    void Save(QDomElement& element) override { element.setAttribute(QStringLiteral("Content"), mSaved); }
    void Open(QDomElement& element) override { mOpened = element.attribute(QStringLiteral("Content")); }

public slots:
    void SlotAddNewPage()
    {
        ++mAddedPages;
        ++mPages;
    }
    void ShowOptions() { ++mOptionsShown; }
};
