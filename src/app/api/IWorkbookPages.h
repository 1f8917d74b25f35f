#pragma once

#include "base/xml/ISavable.h"

#include <functional>

class QDockWidget;
class QImage;
class QPainter;
class QPrinter;
class QSize;
class QWidget;
class ZProgressTask;

// The workbook of pages as the main window drives it: its place as the
// central widget, the "Workbook" element of the experiment file, and the
// printing of its pages. The object is its own widget: deleting GetWidget()
// ends it. The workbook library registers the factory; while none is
// registered the window has no workbook and its page commands stay disabled.
// The window connects the page commands by slot name to the widget, so a
// workbook offers them as Qt slots of the same names.
class IWorkbookPages : public ISavable
{
public:
    using Factory = std::function<IWorkbookPages*(QWidget* parent, bool addFirstPage)>;

    virtual QWidget* GetWidget() = 0;
    // Asks every page to release its content before the workbook goes.
    virtual void ReleasePages() = 0;
    // The number of tabs, and the current one (-1 when none).
    virtual int GetPageCount() = 0;
    virtual int GetCurrentPageIndex() = 0;
    // Whether the tab at index is a page with a content view to print.
    virtual bool IsPrintablePage(int index) = 0;
    // Whether the current page has selected displays.
    virtual bool CurrentPageHasSelection() = 0;
    // Paints the page, master-page layer first, onto the printer.
    virtual void PrintPage(int index, QPrinter& printer, QPainter& painter) = 0;
    // A white image of that size with the page painted on it.
    virtual QImage RenderPageToImage(int index, const QSize& size) = 0;
    // Prints the current page's selected displays into the page rectangle.
    virtual void PrintSelection(QPainter& painter, QPrinter& printer, const QSize& size, ZProgressTask* task)
        = 0;

    static inline Factory sFactory;
};

// The journal of page snapshots, in the journal dock; deleting GetWidget()
// ends it. Registered like the workbook; without one the journal commands
// stay disabled.
class IJournalPanel : public ISavable
{
public:
    using Factory = std::function<IJournalPanel*(QDockWidget* dock)>;

    virtual QWidget* GetWidget() = 0;

    static inline Factory sFactory;
};
