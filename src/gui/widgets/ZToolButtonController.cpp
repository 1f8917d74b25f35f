#include "gui/widgets/ZToolButtonController.h"

#include "base/text/ZResourceManager.h"

#include <QIcon>
#include <QLayout>
#include <QPainter>

ZToolButtonController::ZToolButtonController(QWidget* controlled, QWidget* parent)
    : ZToolButtonController(controlled, true, parent)
{ }

ZToolButtonController::ZToolButtonController(QWidget* controlled, bool open, QWidget* parent)
    : ZToolButton(parent)
    , mControlled(controlled)
    , mOpen(open)
{
    Setup();
}

void ZToolButtonController::Setup()
{
    setObjectName(QStringLiteral("toolButtonController"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCheckable(true);
    setChecked(mOpen);
    setIconSize(QSize(16, 16));
    SetAprropriateArrowIcon(mOpen);
    if (!mOpen && mControlled)
        mControlled->hide();
    EnableAutoToggle(true);
}

void ZToolButtonController::EnableAutoToggle(bool enable)
{
    disconnect(this, &QToolButton::toggled, this, &ZToolButtonController::SlotToggled);
    if (enable)
        connect(this, &QToolButton::toggled, this, &ZToolButtonController::SlotToggled);
}

void ZToolButtonController::SlotToggled(bool toggled)
{
    if (toggled == mOpen || !mControlled)
        return;
    mOpen = toggled;
    mControlled->setVisible(mOpen);
    setChecked(mOpen);
    SetAprropriateArrowIcon(mOpen);
}

void ZToolButtonController::SetAprropriateArrowIcon(bool open)
{
    QString file = QStringLiteral("DownArrow.ico");
    if (!open)
        file = layoutDirection() == Qt::RightToLeft ? QStringLiteral("LeftArrow.ico")
                                                    : QStringLiteral("RightArrow.ico");
    setIcon(QIcon(ZResourceManager::sInstance.GetPathToIconResource(file)));
}

void ZToolButtonController::RemoveFromParent(bool alsoControlled)
{
    QWidget* parent = parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout)
        return;
    layout->removeWidget(this);
    if (alsoControlled && mControlled) {
        layout->removeWidget(mControlled);
        delete mControlled.data();
    }
}

void ZToolButtonControllerWithIcon::SetIconOnButton(const QIcon& icon, const QSize& size)
{
    mOverlayIcon = icon;
    mOverlaySize = size;
}

void ZToolButtonControllerWithIcon::ClearIconOnButton()
{
    mOverlayIcon = QIcon();
    mOverlaySize = QSize();
}

void ZToolButtonControllerWithIcon::paintEvent(QPaintEvent* event)
{
    ZToolButtonController::paintEvent(event);
    if (mOverlayIcon.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, mOverlayIcon.pixmap(mOverlaySize, QIcon::Normal, QIcon::On));
}
