#pragma once

#include "base/xml/ISavable.h"

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QUndoCommand>

class QLabel;
class QMenu;
class QSignalMapper;
class WorkbookPage;
class ZMenu;
class ZToolButton;

// A frame whose elements (tool buttons, palette entries, controls) the user
// hides or shows one by one through a check-entry menu on its visibility
// button, each change an undo step of the page. Main thread only.
class ConfigurableFrame : public QFrame
{
    Q_OBJECT

public:
    // One visibility edit: each element and the visibility it gets.
    using VisibilityChanges = QList<QPair<QObject*, bool>>;
    // Makes the page's undo command for a visibility edit of a bar; the
    // workbook installs it. Without one (or without a page) the menu changes
    // nothing.
    using VisibilityCommandFactory
        = QUndoCommand* (*)(ConfigurableFrame& bar, const VisibilityChanges& changes);
    static void SetVisibilityCommandFactory(VisibilityCommandFactory factory);

    explicit ConfigurableFrame(QWidget* parent);
    ~ConfigurableFrame() override;

    // The page the bar stands on (set by the page that builds it); may be null.
    void SetPage(WorkbookPage* page) { mPage = page; }
    WorkbookPage* GetPage() const { return mPage; }

    // Registers an element; "-\n" is removed from the text and every other
    // line break becomes a blank.
    void AddVisibilityMenuItem(QObject* element, const QString& text, const QIcon& icon);
    void ClearVisibilityMenuItems();
    int GetVisibilityMenuItemCount() const { return mElements.size(); }
    QString GetVisibilityMenuText(int index) const;
    bool IsVisibilityChangedByUser(int index) const;
    void SetVisibilityChangedByUser(int index, bool changed);
    // Shows the widget elements of that object name (exclusive: and hides the
    // others); true when anything would change. Changes only when undoable.
    bool ShowVisibilityElement(const QString& name, bool exclusive, bool undoable);

    virtual int GetToolBarKind() const = 0;
    virtual QString GetVisibilityButtonToolTip() const = 0;

    // The check-entry menu while it is open, else null.
    QMenu* GetVisibilityEntriesMenu() const;
    ZToolButton* GetVisibilityButton() const { return mVisibilityButton; }

signals:
    void AboutToShowVisibilityMenu();

protected slots:
    virtual void ViewOptionsButtonHit();
    virtual void UpdateVisibilityOfObject(int widgetIndex);

protected:
    void PushVisibilityChanges(const VisibilityChanges& changes);

    WorkbookPage* mPage = nullptr; // not owned
    ZToolButton* mVisibilityButton = nullptr;
    QMenu* mVisibilityMenu = nullptr;
    ZMenu* mPersistentMenu = nullptr;
    QSignalMapper* mSignalMapper = nullptr;
    QList<QPair<QObject*, QString>> mElements;
    QList<bool> mChangedByUser;
    QList<QIcon> mIcons;
};

// A configurable frame with a title label, a close button that closes the
// whole bar as an undo step, and its visible, closable and configurable state
// saved in the page's element. Subclasses build their widgets (children named
// "TitleFrameLabel", "CloseButton" and "VisibilityButton") and then call
// SetupTitleFrame.
class ConfigurableToolBar : public ConfigurableFrame, public ISavable
{
    Q_OBJECT

public:
    struct Kind
    {
        enum Enum { ToolPalette = 1, DisplayPalette = 2, ControlBar = 3 };
    };

    // The application's run mode hides the title buttons; set at start-up.
    static void SetRunMode(bool runMode);
    static bool IsRunMode();

    explicit ConfigurableToolBar(QWidget* parent);
    ~ConfigurableToolBar() override;

    bool IsClosed() const { return mClosed; }
    void SetClosed(bool closed, bool undoable);
    void SetBarVisible(bool visible);
    void SetTitleButtonsEnabled(bool enabled);
    virtual void SetLocked(bool locked);
    virtual void ResetFlags() { }
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    virtual void SetupTitleFrame();

    ZToolButton* GetCloseButton() const { return mCloseButton; }
    QLabel* GetTitleLabel() const { return mTitleLabel; }

signals:
    void SignalClosedStatusChanged(bool closed);

private:
    friend class CloseConfigurableToolBar;

    ZToolButton* mCloseButton = nullptr;
    QLabel* mTitleLabel = nullptr;
    bool mClosed = false;
};

// Closes (or reopens) a bar; undo does the opposite. The closed-state signal
// always comes before the bar's visibility changes.
class CloseConfigurableToolBar : public QUndoCommand
{
public:
    CloseConfigurableToolBar(ConfigurableToolBar* toolBar, bool close);
    void undo() override;
    void redo() override;

private:
    void Apply(bool closed);

    ConfigurableToolBar* mToolBar; // not owned
    bool mClose;
};
