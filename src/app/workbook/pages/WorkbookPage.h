#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datacommon/naming/ZNumberedObjectID.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

class ConfigurableToolBar;
class ICanvasListenerService;
class PageDisplayPalette;
class QMimeData;
class IToolListenerService;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class Workbook;
class WorkbookPageContentScene;
class WorkbookPageContentView;

// One page of the workbook: a frame around the page's content view, with the
// page's name, lock, master-page use and snapping switches. It lends the
// master page's view as an underlay, applies the workbook's page format and
// saves and opens itself as a "WorkbookPage" or "MasterPage" element. The
// master page is a page with the master flag set. The parent must be the
// workbook. Main thread only.
class WorkbookPage : public QFrame, public ISavable, public ZEventHandlerHost
{
    Q_OBJECT
    Q_PROPERTY(bool LockPage READ GetLockPage WRITE SetLockPage)
    Q_PROPERTY(QString PageName READ GetPageName WRITE SetPageName)
    Q_PROPERTY(bool UseMasterPage READ GetUseMasterPage WRITE SetUseMasterPage)
    Q_PROPERTY(bool SnapToGrid READ GetSnapToGrid WRITE SetSnapToGrid)
    Q_PROPERTY(bool SnapToGuides READ GetSnapToGuides WRITE SetSnapToGuides)
    Q_PROPERTY(bool EnableMargins READ GetEnableMargins WRITE SetEnableMargins)
    Q_PROPERTY(bool ShowDisplayPalette READ GetShowDisplayPalette WRITE SetShowDisplayPalette)

public:
    WorkbookPage(Workbook* workbook, bool master);
    ~WorkbookPage() override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    Workbook* GetWorkbook() const { return mWorkbook; }
    bool IsMasterPage() const { return mMaster; }

    QString GetPageName() const { return mName; }
    // The user's rename: stores the name and tells the workbook.
    void SetPageName(const QString& name);
    // Sets the name and emits PageNamePropertyChanged, for the workbook and
    // the page commands.
    void ChangePageName(const QString& name);
    QString GetDefaultName() const { return mDefaultName; }
    void SetDefaultName(const QString& name) { mDefaultName = name; }

    Namespaces::ZNumberedObjectID GetPageNumber() const { return mPageNumber; }
    ExperimentUID GetPageID() const { return mPageID; }

    bool GetLockPage() const { return mLocked; }
    void SetLockPage(bool locked);
    bool GetUseMasterPage() const { return mUseMasterPage; }
    void SetUseMasterPage(bool use);
    bool GetSnapToGrid() const;
    void SetSnapToGrid(bool snap);
    bool GetSnapToGuides() const;
    void SetSnapToGuides(bool snap);
    bool GetEnableMargins() const;
    void SetEnableMargins(bool enable);

    // The page's bars; the tool palette and the control bar belong to other
    // libraries and are null until those build them.
    PageDisplayPalette* GetDisplayPalette() const { return mDisplayPalette; }
    ConfigurableToolBar* GetToolPalette() const { return nullptr; }
    ConfigurableToolBar* GetControlBar() const { return nullptr; }
    bool GetShowDisplayPalette() const;
    // Toggles the display palette whatever the value (an undo step).
    void SetShowDisplayPalette(bool);
    void ResetPaletteFlags();

    bool GetShowAllPalettesChecked() const { return mAllPalettesShown; }
    void SetShowAllPalettesChecked(bool checked) { mAllPalettesShown = checked; }

    WorkbookPageContentView* GetContentView() const { return mView; }
    // The view's scene, or null before the view made it.
    WorkbookPageContentScene* GetScene() const;

    void Activate();
    void Deactivate(bool newPageIsBefore);
    void SetCurrentIsBefore(bool newPageIsBefore);

    void ApplyPageFormat(int format, bool adjustItems);
    // Display geometries in ascending stacking order, for the format command.
    QList<QRectF> GetItemGeometries() const;
    void SetItemGeometries(const QList<QRectF>& geometries);

    // Page size sources for the content view.
    double GetLegacyWidth() const;
    double GetLegacyHeight() const;
    double GetLegacyAspectRatio() const;
    double GetFormatWidth() const;
    double GetFormatHeight() const;
    double GetScreenAspectRatio() const;

    // True outside run mode; the scene marks new displays selectable by it.
    bool AreDisplaysSelectable() const;

    ICanvasListenerService* GetCanvasListenerService() const;
    IToolListenerService* GetToolListenerService() const;

    // Shows the workbook's master view beneath this page, or gives it back.
    void ShowMasterUnderlay();
    void ReleaseMasterUnderlay();

    Q_INVOKABLE QString GetMetaData(QString propertyName);

public slots:
    void CloseDisplayPalette();
    void SlotClosedStatusChanged(bool closed);

signals:
    void PageNamePropertyChanged(WorkbookPage* page);
    void PageShown(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void BuildPalettes();
    void UpdateEllipsisButtons();
    void AddPaletteItem(const QMimeData& displayData, const QMimeData& tokenData);

    Workbook* mWorkbook = nullptr; // the parent
    QString mDefaultName;
    QString mName;
    Namespaces::ZNumberedObjectID mPageNumber;
    bool mOwnsPageNumber = false;
    // The engine's settings set under the page number was made by this page.
    bool mOwnsSettings = false;
    ExperimentUID mPageID;
    QVBoxLayout* mVerticalLayout = nullptr;
    QHBoxLayout* mContentAreaLayout = nullptr;
    // The row beneath the view for the page's experiment control bar.
    QHBoxLayout* mControlBarLayout = nullptr;
    QFrame* mToolPalettePlace = nullptr;
    WorkbookPageContentView* mView = nullptr;
    PageDisplayPalette* mDisplayPalette = nullptr;
    QToolButton* mDisplayPaletteEllipsis = nullptr;
    QPointer<WorkbookPageContentView> mBorrowedMasterView;
    bool mLocked = false;
    bool mUseMasterPage = true;
    bool mMaster = false;
    bool mAllPalettesShown = true;
    bool mSavedMargins = true;
    bool mSavedGridSnapping = true;
    bool mFormat4Active = false;
    double mLegacyWidth = 0;
    double mLegacyHeight = 0;
};
