#include "gui/widgets/ZToolButton.h"

#include "gui/services/ZViewSceneTransformer.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStylePainter>

ZToolButton::ZToolButton(QWidget* parent)
    : QToolButton(parent)
{ }

ZToolButton::ZToolButton(Qt::Orientation orientation, QWidget* parent)
    : QToolButton(parent)
    , mOrientation(orientation)
{ }

ZToolButton::ZToolButton(QWidget* parent, int clearFeatures, int setFeatures)
    : QToolButton(parent)
    , mClearFeatures(clearFeatures)
    , mSetFeatures(setFeatures)
{ }

void ZToolButton::SetAlpha(double alpha)
{
    mAlpha = alpha;
    update();
}

QStyleOptionToolButton ZToolButton::GetStytleOption() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features
        = QStyleOptionToolButton::ToolButtonFeatures((int(option.features) & ~mClearFeatures) | mSetFeatures);
    if (menu() && menu()->isVisible()) {
        option.state = QStyle::State_Active | QStyle::State_Sunken;
        if (isEnabled())
            option.state |= QStyle::State_Enabled;
        if (autoRaise())
            option.state |= QStyle::State_AutoRaise;
        if (isChecked())
            option.state |= QStyle::State_On;
        if (popupMode() == QToolButton::MenuButtonPopup) {
            option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
            option.activeSubControls = QStyle::SC_ToolButtonMenu;
        } else {
            option.subControls = QStyle::SC_ToolButton;
        }
    }
    if (mOrientation == Qt::Vertical)
        option.rect = QRect(option.rect.topLeft(), option.rect.size().transposed());
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    return option;
}

QSize ZToolButton::sizeHint() const
{
    const QSize hint = QToolButton::sizeHint();
    return mOrientation == Qt::Vertical ? hint.transposed() : hint;
}

QSize ZToolButton::minimumSizeHint() const
{
    return QToolButton::minimumSizeHint();
}

void ZToolButton::mousePressEvent(QMouseEvent* event)
{
    const bool popup
        = popupMode() == QToolButton::MenuButtonPopup || popupMode() == QToolButton::InstantPopup;
    if (event->button() == Qt::LeftButton && menu() && popup) {
        const QStyleOptionToolButton option = GetStytleOption();
        const QRect menuArea
            = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
        if (menuArea.isValid() && menuArea.contains(event->pos()) && transformer
            && transformer->DisplayMenu(this, menu(), QPoint(0, height() - 1))) {
            update();
            event->accept();
            return;
        }
    }
    QToolButton::mousePressEvent(event);
}

void ZToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QStyleOptionToolButton option = GetStytleOption();
    if (mOrientation == Qt::Vertical) {
        painter.rotate(-90);
        painter.translate(-height(), 0);
    }
    painter.setOpacity(mAlpha);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
