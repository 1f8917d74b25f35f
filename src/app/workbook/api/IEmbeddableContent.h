#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class ICurveFitEditor;
class IWorkbookItemContent;
class QMimeData;
class ZDataToken;

// The contract between a display and the item frame that hosts it on a
// workbook page. A display is a QGraphicsWidget that also implements this
// interface (declared with Q_INTERFACES so that qobject_cast finds it); the
// frame, the page scene and the page reach the display only through it, and
// the display reaches its frame only through IWorkbookItemContent.
//
// Call order a display can rely on: UpdateAppearance, SetWorkbookItem (at
// creation, nothing before); DropMimeData with the data that created it;
// SetCurveFitEditor then OnAddedToPage when it is added to a page, and
// OnCreatedOnPage once when the user created it; Open when a page is opened;
// SetCurveFitEditor(nullptr) then OnRemovedFromPage when it is taken off its
// page (it may come back through undo). Save appends one child element named
// after the display class; Open receives only that child. Main thread only.
class IEmbeddableContent : public ISavable
{
public:
    using PropertyObjects = QList<QPair<QObject*, bool>>;

    ~IEmbeddableContent() override = default;

    // The page's curve-fit editor, or null (master page, or leaving a page).
    virtual void SetCurveFitEditor(ICurveFitEditor* editor) = 0;
    // Data dropped or dragged in when the display was created (a data token
    // or a file); answers whether the display took it.
    virtual bool DropMimeData(const QMimeData& data) = 0;
    virtual void OnItemActivated() = 0;
    virtual void OnItemDeactivated(bool newPageIsBefore) = 0;
    virtual void OnItemRemovedFromScene() = 0;
    virtual void OnItemInsertedIntoScene() = 0;
    virtual void SetRespondToNewDataSets(bool respond) = 0;
    virtual void SetSecondDataOption(bool value) = 0;
    virtual void OnRemovedFromPage() = 0;
    virtual void OnAddedToPage(ExperimentUID pageId) = 0;
    virtual void OnCreatedOnPage(ExperimentUID pageId) = 0;
    virtual void RefreshProperties() = 0;
    // The display's own Qt signal: the property browser must reread it.
    virtual void UpdateProperties(bool updateMetaData) = 0;
    virtual void ShowRun(const ZDataToken& token) = 0;
    virtual void SetLocked(bool locked) = 0;
    // Appends the display itself (with true), then any sub-objects the
    // browser, menu and tool bar should show.
    virtual void GetObjectsForPropertyBrowser(PropertyObjects& objects) = 0;
    // The frame's side of the contract; valid for the display's whole life.
    virtual void SetWorkbookItem(IWorkbookItemContent* item) = 0;
    // An opaque helper object handed over by the workbook (the start
    // screen's entry-button listener); most displays ignore it.
    virtual void SetAssociatedObject(QObject* /*object*/) { }
    virtual void SetAlternateMode(bool alternate) = 0;
    // Data-source identifiers in the text form of a UUID.
    virtual void ConnectFirstDataSource(const QString& dataSourceId) = 0;
    virtual void ConnectSecondDataSource(const QString& dataSourceId) = 0;
    // Printing one display: BeginPrint, then a page per true answer of
    // HasNextPrintPage (asked twice per page, answered alike), then EndPrint.
    virtual bool HasNextPrintPage() = 0;
    virtual void BeginPrint() = 0;
    virtual void EndPrint() = 0;
    virtual void UpdateAppearance() = 0;
    virtual void HideFloatingButtons() = 0;
    virtual bool SupportsFastMonitor() { return false; }
    virtual void ActivateFastMonitor() { }
};

Q_DECLARE_INTERFACE(IEmbeddableContent, "IEmbeddableContent")
