#pragma once

#include "app/api/IPageTemplateSource.h"
#include "app/api/IWorkbookPages.h"
#include "app/workbook/api/ICanvasListener.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZCommand.h"
#include "base/types/ZListType.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSizeF>
#include <QTabWidget>

#include <functional>

namespace ExperimentControls {
class IExperimentControl;
}

class DisplayPluginSpec;
class DisplayPluginTemplateSpec;
class QLabel;
class QMimeData;
class QMessageBox;
class QToolBar;
class WorkBookTabBar;
class WorkbookPage;
class WorkbookPageContentScene;
class WorkbookPageContentView;

// The central widget of the main window: a tab widget of workbook pages plus
// an optional master page whose displays show beneath the pages that use it.
// Pages are added, deleted, renamed, moved and switched through undo
// commands; the workbook keeps the workbook-wide page format, writes and
// reads the "Workbook" element, and forwards canvas and tool calls of
// displays to every registered listener. Main thread only.
class Workbook : public QTabWidget,
                 public IWorkbookPages,
                 public IPageTemplateSource,
                 public ZEventHandlerHost,
                 public ICanvasListenerService,
                 public IToolListenerService
{
    Q_OBJECT
    Q_PROPERTY(ZCommand AddPage READ GetCommand NOTIFY SignalAddPage)
    Q_PROPERTY(ZCommand DeletePage READ GetCommand NOTIFY SignalDeletePage)
    Q_PROPERTY(ZCommand RenamePage READ GetCommand NOTIFY SignalRenamePage)
    Q_PROPERTY(bool MasterPageEdit READ GetMasterPageEdit WRITE SetMasterPageEdit)
    Q_PROPERTY(ZListType PageFormat READ GetPageFormat WRITE SetPageFormat)
    Q_PROPERTY(ZListType PageDefaultFontSize READ GetPageDefaultFontSize WRITE SetPageDefaultFontSize)

public:
    // The format that follows the window, and the one that keeps saved sizes.
    static constexpr int FollowWindowFormat = 4;
    static constexpr int LegacyFormat = 5;

    // Asks the legacy page-size question; true converts to the screen format.
    using LegacyQuestion = std::function<bool(QWidget* parent)>;

    // availableGeometry: the screen area page sizes derive from; a null
    // rectangle takes the screen that shows the workbook.
    Workbook(QWidget* parent, bool addFirstPage, const QRect& availableGeometry = QRect());
    ~Workbook() override;

    // Registers the factory through which the main window makes its workbook.
    static void RegisterWithWorkspace();
    // Replaces the legacy page-size question (tests); null restores the box.
    static void SetLegacyQuestion(LegacyQuestion question);
    // The experiment engine that keeps each page's settings set, asked for
    // when a page needs it; while none is set pages keep no settings.
    using EngineSource = ExperimentControls::IExperimentControl* (*)();
    static void SetExperimentEngine(EngineSource source);
    static ExperimentControls::IExperimentControl* GetExperimentEngine();

    // IWorkbookPages
    QWidget* GetWidget() override { return this; }
    void ReleasePages() override { ResetPerWorkbookFlags(); }
    int GetPageCount() override { return count(); }
    int GetCurrentPageIndex() override { return currentIndex(); }
    bool IsPrintablePage(int index) override;
    bool CurrentPageHasSelection() override;
    void PrintPage(int index, QPrinter& printer, QPainter& painter) override;
    QImage RenderPageToImage(int index, const QSize& size) override;
    void PrintSelection(
        QPainter& painter, QPrinter& printer, const QSize& size, ZProgressTask* task) override;

    // IPageTemplateSource: the current page into a page template.
    bool WriteCurrentPage(QDomElement& root) override;

    // ISavable: the "Workbook" element.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // Queries.
    WorkbookPage* GetCurrentPage() const;
    // A new display of the type on the current page, as one undo step (a
    // drop on the experiment's data); nothing without a current page.
    void AddNewDisplayToCurrentPage(const DisplayPluginSpec& spec, const QMimeData& tokenData);
    // The template's displays over the current page, as one undo step.
    void AddTemplateToCurrentPage(const DisplayPluginTemplateSpec& spec, const QMimeData& tokenData);
    WorkbookPage* GetPage(int index) const;
    WorkbookPage* GetMasterPage() const { return mMasterPage; }
    WorkbookPageContentView* GetMasterView() const { return mMasterView; }
    WorkbookPageContentScene* GetCurrentScene() const;
    WorkBookTabBar* GetTabBar() const { return mTabBar; }
    bool GetMasterPageEdit() const;
    int GetMasterPageTabIndex() const;
    bool IsMasterPageAt(int index) const;
    // The number of tabs that are ordinary pages.
    int GetOrdinaryPageCount() const;
    int GetPageFormatIndex() const { return mPageFormat.mCurrentIndex; }
    bool UsesLegacyPageFormat() const { return mLegacy && GetPageFormatIndex() == LegacyFormat; }
    QSizeF GetLegacyPageSize() const { return mLegacyPageSize; }
    QRect GetAvailableGeometry() const { return mAvailableGeometry; }
    // The numbered name of tab index.
    QString GetDefaultPageName(int index) const;
    // Pages from tab index from to tab index to (the last tab for -1) that
    // still carry a numbered name take the number of their place.
    void RenumberPages(int from, int to = -1);

    // A page that runs the experiment or a signal generator must not be
    // closed; the activity guard reports it here.
    void SetPageBusy(WorkbookPage* page, bool busy);
    bool IsPageBusy(const WorkbookPage* page) const;
    bool IsGeneratingAt(int index) const;

    // For the undo commands and the tab bar.
    void UpdateCurrentPage();
    void MoveTabGuarded(int from, int to);
    void NotifyMasterPageVisible();
    void ApplyPageFormat(const ZListType& format, bool adjustItems, bool firstApply);
    WorkbookPage* CreatePage();
    void NotifyPageDisplaySelectionChanged(bool selected);
    void UpdateCloseButton(WorkbookPage* page, bool enabled);
    void ResetPerWorkbookFlags();

    // Properties.
    ZCommand GetCommand() const { return ZCommand(); }
    void SetMasterPageEdit(bool edit);
    ZListType GetPageFormat() const { return mPageFormat; }
    void SetPageFormat(const ZListType& format);
    ZListType GetPageDefaultFontSize() const;
    void SetPageDefaultFontSize(const ZListType& size);
    Q_INVOKABLE QString GetMetaData(QString propertyName);

    // ICanvasListenerService
    void ClearLayer(int layer) override;
    void SetLayerVisibility(int layer, bool visible) override;
    void DrawToLayer(int layer) override;
    void MoveTo(const QPointF& point) override;
    void DrawTo(const QPointF& point) override;
    void SetPenColor(unsigned int color) override;
    void SetPenWidth(double width) override;
    void DrawRect(const QSizeF& size, double value) override;
    void DrawEllipse(const QSizeF& size, double value) override;
    void SetBrushColor(unsigned int color) override;
    void SetBrushStyle(int style) override;
    void Draw5x5Sprite(QVector<int> pattern) override;
    void DrawSizedSprite(QPixmap* pixmap, const QSizeF& size, double value) override;
    void AddCanvasListener(ICanvasListener* listener) override;
    void RemoveCanvasListener(ICanvasListener* listener) override;
    // IToolListenerService
    void OnToolValue(const ZDataValue& value) override;
    void OnToolStringValue(const ZStringValue& value) override;
    void AddToolListener(IToolListener* listener) override;
    void RemoveToolListener(IToolListener* listener) override;

signals:
    void SignalAddPage();
    void SignalDeletePage();
    void SignalRenamePage();
    void SignalProperties();
    void SignalPageChanged();
    void SignalMasterPageVisible(bool visible);
    void SignalPageDisplaySelectionChanged(bool selected);

public slots:
    void SlotAddNewPage();
    void SlotDeletePage();
    void SlotEditMasterPage();
    void SlotLockAllPages();
    void SlotShowPageDisplayPalette(bool show);
    void SlotShowAllPagePalettes(bool checked);
    void SlotUnlockAllPages();
    void ShowOptions();
    void TabCloseRequested(int index);
    void EditingFinished(const QString& tabName, const QString& oldName);
    void OnPageNamePropertyChanged(WorkbookPage* page);
    void SlotTabMoved(int from, int to);
    void SlotSetCurrentIndex(int index);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The current page's menu, for a click over its view.
    void contextMenuEvent(QContextMenuEvent* event) override;

protected slots:
    // A second instance of the program in run mode, started detached.
    void StartPreview();

private:
    void CreateMasterPage();
    void BuildCornerToolBar();
    void LockAllPages(bool lock);
    void AppendPage(WorkbookPage* page);
    int ChooseLegacyFormat(const QSizeF& size);

    QToolBar* mCornerToolBar = nullptr;
    bool mMoving = false;
    bool mDestroying = false;
    WorkBookTabBar* mTabBar = nullptr;
    QPointer<WorkbookPage> mCurrentPage;
    WorkbookPage* mMasterPage = nullptr;
    WorkbookPageContentView* mMasterView = nullptr;
    QLabel* mMasterLabel = nullptr;
    QSet<const WorkbookPage*> mBusyPages;
    QSizeF mLegacyPageSize;
    ZListType mPageFormat;
    bool mLegacy = false;
    QRect mAvailableGeometry;
    QList<ICanvasListener*> mCanvasListeners;
    QList<IToolListener*> mToolListeners;
};
