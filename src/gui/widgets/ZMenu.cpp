#include "gui/widgets/ZMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

Triangle::Triangle(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;"));
}

void Triangle::paintEvent(QPaintEvent*)
{
    const int w = width() - 1;
    const int h = height() - 1;
    const QColor fill(QStringLiteral("#005596"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    int base = 0;
    if (mPointDown) {
        path.moveTo(w / 2.0, h);
        path.lineTo(0, 0);
        path.lineTo(w, 0);
        base = 0;
    } else {
        path.moveTo(w / 2.0, 0);
        path.lineTo(0, h);
        path.lineTo(w, h);
        base = h;
    }
    path.closeSubpath();
    painter.setPen(Qt::white);
    painter.setBrush(fill);
    painter.drawPath(path);
    // Covers the white base so the triangle joins the menu.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(fill);
    painter.drawLine(2, base - 1, w - 2, base - 1);
    painter.drawLine(0, base, w - 1, base);
}

ZMenu::ZMenu(QWidget* parent)
    : QMenu(parent)
    , mTriangle(new Triangle(this))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    mTriangle->hide();
}

void ZMenu::SetPersistent(bool persistent)
{
    if (persistent == mPersistent)
        return;
    mPersistent = persistent;
    if (persistent)
        installEventFilter(this);
    else
        removeEventFilter(this);
}

bool ZMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (mPersistent && watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A separator counts as no action: it must not close the menu.
            QAction* action = actionAt(mouse->localPos().toPoint());
            if (!action || action->isSeparator())
                return true;
            break;
        }
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QMenu::eventFilter(watched, event);
}

void ZMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    if (!mDrawTriangleIndicator)
        return;
    QWidget* owner = parentWidget();
    if (!owner)
        owner = QApplication::widgetAt(QCursor::pos());
    if (!owner)
        return;
    const QPoint ownerTopLeft = owner->mapToGlobal(QPoint(0, 0));
    const int left = ownerTopLeft.x();
    const int right = left + owner->width() - 1;
    const int ownerTop = ownerTopLeft.y();
    const int ownerBottom = ownerTop + owner->height() - 1;
    const QRect menu = geometry();
    const int x = menu.left() >= left ? static_cast<int>(left + 0.1 * (right - left))
                                      : static_cast<int>(right - 0.1 * (right - left) - 15);
    if (ownerBottom < menu.top()) {
        mTriangle->SetPointDown(false);
        mTriangle->setGeometry(x, menu.top() - 8, 15, 10);
        mTriangle->show();
    } else if (menu.top() < ownerTop) {
        mTriangle->SetPointDown(true);
        mTriangle->setGeometry(x, menu.bottom(), 15, 10);
        mTriangle->show();
    } else {
        mTriangle->hide();
    }
}

void ZMenu::hideEvent(QHideEvent* event)
{
    mTriangle->hide();
    QMenu::hideEvent(event);
}

void ZPersistentContextMenu::mouseReleaseEvent(QMouseEvent* event)
{
    QAction* action = activeAction();
    if (!action || !action->isEnabled() || !action->isCheckable()) {
        ZMenu::mouseReleaseEvent(event);
        return;
    }
    action->setEnabled(false);
    ZMenu::mouseReleaseEvent(event);
    action->setEnabled(true);
    action->activate(QAction::Trigger);
}
