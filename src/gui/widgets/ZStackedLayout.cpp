#include "gui/widgets/ZStackedLayout.h"

#include "gui/ZGuiLog.h"

#include <QFontMetricsF>
#include <QGraphicsWidget>

ZStackedLayout::ZStackedLayout(QGraphicsLayoutItem* parent)
    : QGraphicsLayout(parent)
{ }

ZStackedLayout::~ZStackedLayout()
{
    for (int i = mItems.size() - 1; i >= 0; --i) {
        QGraphicsLayoutItem* item = mItems.takeAt(i);
        item->setParentLayoutItem(nullptr);
        if (item->ownedByLayout())
            delete item;
    }
}

QGraphicsWidget* ZStackedLayout::toWidget(QGraphicsLayoutItem* item)
{
    if (!item || !item->graphicsItem() || !item->graphicsItem()->isWidget())
        return nullptr;
    return static_cast<QGraphicsWidget*>(item->graphicsItem());
}

int ZStackedLayout::count() const
{
    return mItems.size();
}

QGraphicsLayoutItem* ZStackedLayout::itemAt(int index) const
{
    if (!isValid(index)) {
        qCDebug(lcGui) << "ZStackedLayout::itemAt: invalid index" << index;
        return nullptr;
    }
    return mItems.at(index);
}

bool ZStackedLayout::isValid(int index) const
{
    return index >= 0 && index < mItems.size();
}

void ZStackedLayout::validateIndex(int& index) const
{
    if (mItems.isEmpty() || index < 0)
        index = -1;
    else
        index = qMin(index, mItems.size() - 1);
}

QGraphicsWidget* ZStackedLayout::widgetAt(int index) const
{
    if (index < 0 || mItems.isEmpty())
        return nullptr;
    return toWidget(mItems.at(qMin(index, mItems.size() - 1)));
}

QGraphicsWidget* ZStackedLayout::currentWidget() const
{
    return isValid(mCurrentIndex) ? toWidget(mItems.at(mCurrentIndex)) : nullptr;
}

void ZStackedLayout::addItem(QGraphicsLayoutItem* item)
{
    addChildLayoutItem(item);
    mItems.append(item);
    mCurrentIndex = mItems.size() - 1;
    invalidate();
}

void ZStackedLayout::insertItem(int index, QGraphicsLayoutItem* item)
{
    if (index < 0 || index > mItems.size())
        qCWarning(lcGui) << "ZStackedLayout::insertItem: index out of range" << index;
    index = qBound(0, index, mItems.size());
    addChildLayoutItem(item);
    mItems.insert(index, item);
    mCurrentIndex = index;
    invalidate();
}

int ZStackedLayout::addWidget(QGraphicsWidget* widget)
{
    mItems.append(widget);
    mCurrentIndex = mItems.size() - 1;
    invalidate();
    return mCurrentIndex;
}

int ZStackedLayout::insertWidget(int index, QGraphicsWidget* widget)
{
    if (index < 0 || index > mItems.size())
        qCWarning(lcGui) << "ZStackedLayout::insertWidget: index out of range" << index;
    index = qBound(0, index, mItems.size());
    mItems.insert(index, widget);
    mCurrentIndex = index;
    invalidate();
    return mCurrentIndex;
}

void ZStackedLayout::setCurrentIndex(int index)
{
    if (!isValid(index)) {
        qCDebug(lcGui) << "ZStackedLayout: invalid index in setCurrentIndex";
        return;
    }
    refreshStackOrder(index);
    mCurrentIndex = index;
    invalidate();
}

void ZStackedLayout::setCurrentWidget(QGraphicsWidget* widget)
{
    const int index = mItems.indexOf(widget);
    if (index < 0) {
        qCDebug(lcGui) << "ZStackedWidget: invalid widget in setCurrentWidget";
        return;
    }
    setCurrentIndex(index);
}

void ZStackedLayout::refreshStackOrder(int index)
{
    QGraphicsWidget* previous = currentWidget();
    QGraphicsWidget* next = widgetAt(index);
    if (!next || next == previous)
        return;
    QGraphicsWidget* focus = nullptr;
    if (QGraphicsWidget* owner = toWidget(parentLayoutItem()))
        focus = owner->focusWidget();
    if (previous) {
        previous->clearFocus();
        if (mStackingMode == ShowCurrentOnly)
            previous->hide();
        next->stackBefore(previous);
    }
    next->setVisible(true);
    if (focus && previous && (focus == previous || previous->isAncestorOf(focus)))
        next->setFocus(Qt::OtherFocusReason);
}

void ZStackedLayout::removeAt(int index)
{
    if (!isValid(index)) {
        qCDebug(lcGui) << QStringLiteral("ZStackedLayout::removeAt: invalid index %1").arg(index);
        return;
    }
    mItems.removeAt(index);
    if (index == mCurrentIndex) {
        if (index >= mItems.size())
            mCurrentIndex = mItems.size() - 1;
    } else {
        int current = qMin(mCurrentIndex, mItems.size() - 1);
        if (isValid(current))
            setCurrentIndex(current);
        else
            mCurrentIndex = current;
    }
    invalidate();
}

void ZStackedLayout::removeItem(QGraphicsLayoutItem* item)
{
    const int index = mItems.indexOf(item);
    if (index < 0)
        return;
    removeAt(index);
    invalidate();
}

void ZStackedLayout::setStackingMode(StackingMode mode)
{
    if (mode == mStackingMode)
        return;
    mStackingMode = mode;
    refreshStackOrder(mCurrentIndex);
    invalidate();
}

void ZStackedLayout::setGeometry(const QRectF& rect)
{
    QGraphicsLayout::setGeometry(rect);
    for (QGraphicsLayoutItem* item : qAsConst(mItems)) {
        if (QGraphicsWidget* widget = toWidget(item))
            widget->setGeometry(rect);
    }
}

void ZStackedLayout::updateGeometry()
{
    QGraphicsLayout::updateGeometry();
}

QSizeF ZStackedLayout::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    if (!isValid(mCurrentIndex))
        return QSizeF(-1, -1);
    QGraphicsLayoutItem* item = mItems.at(mCurrentIndex);
    switch (which) {
    case Qt::MinimumSize:
    case Qt::NSizeHints:
        return QSizeF(0, 0);
    case Qt::PreferredSize:
        return item->effectiveSizeHint(Qt::PreferredSize, constraint);
    case Qt::MaximumSize:
        return QSizeF(16777215, 16777215);
    case Qt::MinimumDescent: {
        if (QGraphicsWidget* widget = toWidget(item))
            return QSizeF(widget->size().width(), QFontMetricsF(widget->font()).descent());
        return QSizeF(1, 1);
    }
    }
    return QSizeF(-1, -1);
}

QSizeF ZStackedLayout::minimumSize() const
{
    return isValid(mCurrentIndex) ? mItems.at(mCurrentIndex)->minimumSize() : QSizeF(-1, -1);
}

QSizeF ZStackedLayout::maximumSize() const
{
    return isValid(mCurrentIndex) ? mItems.at(mCurrentIndex)->maximumSize() : QSizeF(-1, -1);
}

QSizeF ZStackedLayout::preferredSize() const
{
    return isValid(mCurrentIndex) ? mItems.at(mCurrentIndex)->preferredSize() : QSizeF(-1, -1);
}
