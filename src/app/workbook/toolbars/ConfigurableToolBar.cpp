#include "app/workbook/toolbars/ConfigurableToolBar.h"

#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "gui/undo/ZUndoStack.h"
#include "gui/widgets/ViewModelAction.h"
#include "gui/widgets/ZMenu.h"
#include "gui/widgets/ZToolButton.h"

#include <QAction>
#include <QDomElement>
#include <QLabel>
#include <QMenu>
#include <QSignalMapper>
#include <QWidgetAction>

namespace ConfigurableToolBarNs {

ConfigurableFrame::VisibilityCommandFactory sFactory = nullptr;
bool sRunMode = false;

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// The bar's name in the close command's text.
QString BarName(int kind)
{
    switch (kind) {
    case ConfigurableToolBar::Kind::ToolPalette:
        return Text(10143);
    case ConfigurableToolBar::Kind::DisplayPalette:
        return Text(10015);
    case ConfigurableToolBar::Kind::ControlBar:
        return Text(10144);
    default:
        return QString();
    }
}

} // namespace ConfigurableToolBarNs

void ConfigurableFrame::SetVisibilityCommandFactory(VisibilityCommandFactory factory)
{
    ConfigurableToolBarNs::sFactory = factory;
}

ConfigurableFrame::ConfigurableFrame(QWidget* parent)
    : QFrame(parent)
{ }

ConfigurableFrame::~ConfigurableFrame() = default;

void ConfigurableFrame::AddVisibilityMenuItem(QObject* element, const QString& text, const QIcon& icon)
{
    QString cleaned = text;
    cleaned.remove(QStringLiteral("-\n"));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    mElements.append(qMakePair(element, cleaned));
    mChangedByUser.append(false);
    mIcons.append(icon);
}

void ConfigurableFrame::ClearVisibilityMenuItems()
{
    mElements.clear();
    mChangedByUser.clear();
    mIcons.clear();
}

QString ConfigurableFrame::GetVisibilityMenuText(int index) const
{
    return index >= 0 && index < mElements.size() ? mElements.at(index).second : QString();
}

bool ConfigurableFrame::IsVisibilityChangedByUser(int index) const
{
    return index >= 0 && index < mChangedByUser.size() && mChangedByUser.at(index);
}

void ConfigurableFrame::SetVisibilityChangedByUser(int index, bool changed)
{
    if (index >= 0 && index < mChangedByUser.size())
        mChangedByUser[index] = changed;
}

QMenu* ConfigurableFrame::GetVisibilityEntriesMenu() const
{
    return mPersistentMenu;
}

void ConfigurableFrame::PushVisibilityChanges(const VisibilityChanges& changes)
{
    if (!mPage || !ConfigurableToolBarNs::sFactory || changes.isEmpty())
        return;
    if (QUndoCommand* command = ConfigurableToolBarNs::sFactory(*this, changes))
        ZUndoStack::Instance()->Push(command);
}

bool ConfigurableFrame::ShowVisibilityElement(const QString& name, bool exclusive, bool undoable)
{
    QList<int> show;
    QList<int> hide;
    for (int i = 0; i < mElements.size(); ++i) {
        auto* widget = qobject_cast<QWidget*>(mElements.at(i).first);
        if (!widget)
            continue;
        const bool named = widget->objectName() == name;
        if (exclusive) {
            if (named && widget->isHidden())
                show.append(i);
            else if (!named && !widget->isHidden())
                hide.append(i);
        } else if (named && !widget->isVisible()) {
            show.append(i);
        }
    }
    const bool result = !show.isEmpty() || !hide.isEmpty();
    if (result && undoable) {
        VisibilityChanges changes;
        for (int i : qAsConst(show))
            changes.append(qMakePair(mElements.at(i).first, true));
        for (int i : qAsConst(hide))
            changes.append(qMakePair(mElements.at(i).first, false));
        PushVisibilityChanges(changes);
    }
    return result;
}

void ConfigurableFrame::ViewOptionsButtonHit()
{
    if (!mSignalMapper || !mVisibilityMenu)
        return;
    mSignalMapper->disconnect();
    mVisibilityMenu->clear();
    mPersistentMenu = new ZMenu(this);
    mPersistentMenu->setContentsMargins(0, 0, 0, 0);
    mPersistentMenu->SetPersistent(true);
    for (int i = 0; i < mElements.size(); ++i) {
        QObject* element = mElements.at(i).first;
        QIcon icon;
        bool checked = false;
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(element)) {
            icon = mIcons.at(i);
            checked = widgetAction->isVisible();
        } else if (auto* widget = qobject_cast<QWidget*>(element)) {
            icon = mIcons.at(i);
            checked = widget->isVisible();
        } else if (auto* modelAction = qobject_cast<ViewModelAction*>(element)) {
            icon = modelAction->icon();
            checked = modelAction->property("visible").toBool();
        } else if (auto* action = qobject_cast<QAction*>(element)) {
            icon = action->icon();
            checked = action->isVisible();
        } else {
            continue;
        }
        auto* entry = new QAction(icon, mElements.at(i).second, this);
        entry->setCheckable(true);
        entry->setChecked(checked);
        connect(entry, &QAction::triggered, mSignalMapper, qOverload<>(&QSignalMapper::map));
        mSignalMapper->setMapping(entry, i);
        mPersistentMenu->addAction(entry);
    }
    connect(mSignalMapper, &QSignalMapper::mappedInt, this, &ConfigurableFrame::UpdateVisibilityOfObject);
    emit AboutToShowVisibilityMenu();

    auto* holder = new QWidgetAction(nullptr);
    holder->setDefaultWidget(mPersistentMenu);
    mVisibilityMenu->addAction(holder);
    if (mVisibilityButton)
        mVisibilityButton->showMenu();
    // The menu is modal while open; the bar may have gone meanwhile only
    // together with these objects.
    mVisibilityMenu->clear();
    const QList<QAction*> entries = mPersistentMenu->actions();
    delete holder;
    qDeleteAll(entries);
    mPersistentMenu = nullptr;
}

void ConfigurableFrame::UpdateVisibilityOfObject(int widgetIndex)
{
    if (!mPage || !mVisibilityMenu || mVisibilityMenu->actions().size() != 1)
        return;
    auto* holder = qobject_cast<QWidgetAction*>(mVisibilityMenu->actions().first());
    auto* menu = holder ? qobject_cast<QMenu*>(holder->defaultWidget()) : nullptr;
    if (!menu || widgetIndex < 0 || widgetIndex >= mElements.size() || widgetIndex >= menu->actions().size())
        return;
    PushVisibilityChanges(
        { qMakePair(mElements.at(widgetIndex).first, menu->actions().at(widgetIndex)->isChecked()) });
    mChangedByUser[widgetIndex] = true;
}

void ConfigurableToolBar::SetRunMode(bool runMode)
{
    ConfigurableToolBarNs::sRunMode = runMode;
}

bool ConfigurableToolBar::IsRunMode()
{
    return ConfigurableToolBarNs::sRunMode;
}

ConfigurableToolBar::ConfigurableToolBar(QWidget* parent)
    : ConfigurableFrame(parent)
{ }

ConfigurableToolBar::~ConfigurableToolBar() = default;

void ConfigurableToolBar::SetClosed(bool closed, bool undoable)
{
    mClosed = closed;
    if (undoable) {
        ZUndoStack::Instance()->Push(new CloseConfigurableToolBar(this, closed));
        return;
    }
    emit SignalClosedStatusChanged(closed);
    setVisible(!closed);
}

void ConfigurableToolBar::SetBarVisible(bool visible)
{
    setVisible(visible);
}

void ConfigurableToolBar::SetTitleButtonsEnabled(bool enabled)
{
    if (mCloseButton)
        mCloseButton->setEnabled(enabled);
    if (mVisibilityButton)
        mVisibilityButton->setEnabled(enabled);
}

void ConfigurableToolBar::SetLocked(bool locked)
{
    if (mVisibilityButton)
        mVisibilityButton->setHidden(locked);
    if (mCloseButton)
        mCloseButton->setHidden(locked);
}

void ConfigurableToolBar::Save(QDomElement& element)
{
    if (mVisibilityButton)
        DomUtils::WriteBool(
            element, QStringLiteral("VisibilityConfigurable"), !mVisibilityButton->isHidden());
    if (mCloseButton)
        DomUtils::WriteBool(element, QStringLiteral("Closable"), !mCloseButton->isHidden());
    DomUtils::WriteBool(element, QStringLiteral("Visible"), !isHidden());
}

void ConfigurableToolBar::Open(QDomElement& element)
{
    bool configurable = true;
    bool closable = true;
    bool visible = true;
    if (!DomUtils::ReadBool(element, QStringLiteral("VisibilityConfigurable"), configurable))
        configurable = true;
    if (!DomUtils::ReadBool(element, QStringLiteral("Closable"), closable))
        closable = true;
    if (!DomUtils::ReadBool(element, QStringLiteral("Visible"), visible))
        visible = true;
    if (mVisibilityButton && !configurable)
        mVisibilityButton->hide();
    if (mCloseButton && !closable)
        mCloseButton->hide();
    setVisible(visible);
    mClosed = !visible;
}

void ConfigurableToolBar::SetupTitleFrame()
{
    using ConfigurableToolBarNs::Text;
    const bool runMode = IsRunMode();
    const ZResourceManager& resources = ZResourceManager::sInstance;
    mTitleLabel = findChild<QLabel*>(QStringLiteral("TitleFrameLabel"));
    mCloseButton = findChild<ZToolButton*>(QStringLiteral("CloseButton"));
    if (mCloseButton) {
        mCloseButton->setArrowType(Qt::NoArrow);
        mCloseButton->setIcon(
            QIcon(resources.GetPathToIconResource(QStringLiteral("general_CloseToolBar.ico"))));
        mCloseButton->setIconSize(QSize(10, 10));
        mCloseButton->setAutoRaise(true);
        mCloseButton->setToolTip(Text(10072));
        if (runMode)
            mCloseButton->hide();
    }
    mVisibilityButton = findChild<ZToolButton*>(QStringLiteral("VisibilityButton"));
    mVisibilityMenu = new QMenu(this);
    mVisibilityMenu->setContentsMargins(0, 0, 0, 0);
    if (mVisibilityButton) {
        mVisibilityButton->setMenu(mVisibilityMenu);
        mVisibilityButton->setArrowType(Qt::NoArrow);
        mVisibilityButton->setIcon(
            QIcon(resources.GetPathToIconResource(QStringLiteral("general_VisibilityMenu.ico"))));
        mVisibilityButton->setIconSize(QSize(11, 11));
        mVisibilityButton->setAutoRaise(true);
        mVisibilityButton->setToolTip(GetVisibilityButtonToolTip());
        connect(mVisibilityButton, &QToolButton::pressed, this, &ConfigurableToolBar::ViewOptionsButtonHit);
        if (runMode)
            mVisibilityButton->hide();
    }
    mSignalMapper = new QSignalMapper(this);
}

CloseConfigurableToolBar::CloseConfigurableToolBar(ConfigurableToolBar* toolBar, bool close)
    : mToolBar(toolBar)
    , mClose(close)
{
    const int kind = toolBar ? toolBar->GetToolBarKind() : 0;
    setText(ConfigurableToolBarNs::Text(12967).arg(ConfigurableToolBarNs::BarName(kind)));
}

void CloseConfigurableToolBar::Apply(bool closed)
{
    if (!mToolBar)
        return;
    mToolBar->mClosed = closed;
    emit mToolBar->SignalClosedStatusChanged(closed);
    mToolBar->setVisible(!closed);
}

void CloseConfigurableToolBar::undo()
{
    Apply(!mClose);
}

void CloseConfigurableToolBar::redo()
{
    Apply(mClose);
}
