#pragma once

#include "base/application/ExperimentUID.h"
#include "base/timers/IProgressTaskHost.h"
#include "base/xml/ISavable.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QString>

class QDialog;
class QGraphicsItem;
class QMenu;
class QObject;
class QProgressDialog;
class QSignalMapper;
class QWidget;
class ZLineEdit;
class ZTextEdit;
class ZTextItemWidget;

// The main window as the rest of the program sees it. Progress reports of long
// operations reach its progress dialog through the task hooks of
// IProgressTaskHost. The main window implements every operation; the answers
// given here (nothing shown, false, null) are those of a workspace without
// that service, so callers always check them.
class IWorkspace : public ISavable, public IProgressTaskHost
{
public:
    // Objects handed to the property services, each with its flag, as the
    // property dialog takes them.
    using PropertyObjects = QList<QPair<QObject*, bool>>;

    // The workspace's progress dialog, created on first use. An empty label
    // or cancel text means the default text.
    virtual QProgressDialog* GetProgressDialog(
        bool /*cancellable*/, const QString& /*label*/, const QString& /*cancelText*/)
    {
        return nullptr;
    }
    // Closes the workspace's progress dialog (after a cancelled operation).
    virtual void RemoveProgressDialog() = 0;
    // Notices from the progress dialog helper when it made or removed its
    // dialog.
    virtual void OnProgressDialogShown() { }
    virtual void OnProgressDialogRemoved() { }
    // Runs a dialog modally, the window dimmed around the anchor's
    // rectangle (anchor coordinates) when fade is set.
    virtual void ExecWithFade(QDialog* /*dialog*/, QWidget* /*anchor*/, const QRect& /*rect*/, bool /*fade*/)
    { }
    // Whether the two calls below can show a property dialog; commands that
    // only open one are disabled while it is false.
    virtual bool HasPropertyDialog() const { return false; }
    // The property dialog anchored to a widget's or an item's rectangle; the
    // undo constraint holds while it is open. False when nothing was shown or
    // the hardware with that identifier was removed meanwhile.
    virtual bool ShowWidgetPropertyDialog(QWidget* /*anchor*/, const PropertyObjects& /*objects*/,
        const QRect& /*rect*/, const ExperimentUID& /*hardwareID*/)
    {
        return false;
    }
    virtual bool ShowItemPropertyDialog(QGraphicsItem* /*anchor*/, const PropertyObjects& /*objects*/,
        const QRectF& /*rect*/, const ExperimentUID& /*hardwareID*/)
    {
        return false;
    }
    virtual void ShowPropertyContextMenu(const PropertyObjects& /*objects*/) { }
    // Fill a text control's context menu with the editing entries and the
    // special-character submenus, whose entries map to their character code.
    virtual void PopulateTextEditMenu(ZTextEdit* /*edit*/, QMenu* /*menu*/, QSignalMapper* /*mapper*/) { }
    virtual void PopulateTextItemMenu(ZTextItemWidget* /*item*/, QMenu* /*menu*/, QSignalMapper* /*mapper*/)
    { }
    virtual void PopulateLineEditMenu(ZLineEdit* /*edit*/, QMenu* /*menu*/, QSignalMapper* /*mapper*/) { }
    // True while the document reads an experiment file.
    virtual bool IsDocumentOpening() { return false; }
    virtual bool IsPrinting() { return false; }
    virtual bool IsPrintingInColor() { return false; }
    virtual bool IsPrintingInGrayscale() { return false; }
    virtual void CloseWorkspace() { }
    // Builds a new workspace with its first page.
    virtual void CreateWorkspace() { }
    // The progress dialog the workspace holds now; null when none.
    virtual QProgressDialog* GetCurrentProgressDialog() { return nullptr; }

    // Registers the main window (or null when it goes) both as the workspace
    // and as the host that progress tasks report to.
    static void SetInstance(IWorkspace* workspace)
    {
        sInstance = workspace;
        IProgressTaskHost::sInstance = workspace;
    }

    // The main window while it exists; null otherwise.
    static inline IWorkspace* sInstance = nullptr;
};
