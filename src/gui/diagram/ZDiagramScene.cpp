#include "gui/diagram/ZDiagramScene.h"

#include "base/text/ZResourceManager.h"
#include "gui/diagram/ZDiagramItem.h"
#include "gui/diagram/ZDiagramLine.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QMenu>

#include <cmath>

ZDiagramScene::ZDiagramScene(QObject* parent)
    : QGraphicsScene(parent)
    , mContextMenu(new QMenu)
{
    // Developer diagnostics: these names are not translated.
    connect(mContextMenu->addAction(ZResourceManager::sInstance.LoadStringResource(17141)),
        &QAction::triggered, this, &ZDiagramScene::OnSetRedBrush);
    connect(mContextMenu->addAction(ZResourceManager::sInstance.LoadStringResource(17142)),
        &QAction::triggered, this, &ZDiagramScene::OnSetWhiteBrush);
    connect(mContextMenu->addAction(ZResourceManager::sInstance.LoadStringResource(17143)),
        &QAction::triggered, this, &ZDiagramScene::OnSetBlueBrush);
}

ZDiagramScene::~ZDiagramScene()
{
    // Nodes added before construction are not in the scene yet.
    for (const QList<ZDiagramItem*>& level : qAsConst(mLevels)) {
        for (ZDiagramItem* item : level) {
            if (!item->scene())
                delete item;
        }
    }
    clear();
    delete mContextMenu;
}

ZDiagramItem* ZDiagramScene::FindItem(IDiagramItem* item) const
{
    if (!item)
        return nullptr;
    for (const QList<ZDiagramItem*>& level : mLevels) {
        for (ZDiagramItem* candidate : level) {
            if (static_cast<IDiagramItem*>(candidate) == item)
                return candidate;
        }
    }
    return nullptr;
}

IDiagramItem* ZDiagramScene::AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent)
{
    return AddDiagramItem(level, shape, QString(), parent);
}

IDiagramItem* ZDiagramScene::AddDiagramItem(
    int level, DiagramShapes::Enum shape, const QString& text, IDiagramItem* parent)
{
    // A parent that is no node of this scene is ignored.
    return AddDiagramItem(level, shape, text, FindItem(parent));
}

ZDiagramItem* ZDiagramScene::AddDiagramItem(int level, DiagramShapes::Enum shape, ZDiagramItem* parent)
{
    return AddDiagramItem(level, shape, QString(), parent);
}

ZDiagramItem* ZDiagramScene::AddDiagramItem(
    int level, DiagramShapes::Enum shape, const QString& text, ZDiagramItem* parent)
{
    if (mConstructed)
        return nullptr;
    auto* item = new ZDiagramItem(level, shape, text, false, mContextMenu, nullptr, nullptr);
    mLevels[level].append(item);
    if (parent)
        parent->AddChild(item);
    return item;
}

IDiagramItem* ZDiagramScene::AddDiagramItemConnection(IDiagramItem* child, IDiagramItem* parent)
{
    ZDiagramItem* childItem = FindItem(child);
    ZDiagramItem* parentItem = FindItem(parent);
    if (!childItem || !parentItem)
        return nullptr;
    parentItem->AddChild(childItem);
    return child;
}

int ZDiagramScene::LargestLevel() const
{
    int largest = 0;
    for (const QList<ZDiagramItem*>& level : mLevels)
        largest = qMax(largest, static_cast<int>(level.size()));
    return largest;
}

void ZDiagramScene::ConstructScene()
{
    if (mConstructed)
        return;
    const int levels = mLevels.size();
    const int largest = LargestLevel();
    const int k = qMax(levels, largest);
    if (k > 0) {
        const double w = sceneRect().width();
        const double h = sceneRect().height();
        const int cw = static_cast<int>(w / k);
        const int ch = static_cast<int>(h / k);
        const int hw = cw / 2;
        const int hh = ch / 2;
        int i = 0;
        for (const QList<ZDiagramItem*>& level : qAsConst(mLevels)) {
            int j = 0;
            for (ZDiagramItem* item : level) {
                item->ConstructPolygon(QSize(hw, hh));
                addItem(item);
                item->setPos(j * cw + hw, i * ch + hh);
                if (!item->GetText().isEmpty()) {
                    auto* label = new QGraphicsTextItem(item->GetText(), item);
                    QFont font = label->font();
                    if (hh / 8 > 0)
                        font.setPointSize(hh / 8);
                    label->setFont(font);
                    const QRectF bounds = label->boundingRect();
                    label->setPos(-bounds.width() / 2, -bounds.height() / 2);
                }
                ++j;
            }
            ++i;
        }
        for (const QList<ZDiagramItem*>& level : qAsConst(mLevels)) {
            for (ZDiagramItem* item : level)
                item->ConstructConnections();
        }
    }
    mConstructed = true;
    if (mAlignment == DiagramAlignment::BinaryTree)
        UpdateForBinaryTree();
    else if (!(mOrientation == Qt::Vertical && mAlignment == DiagramAlignment::Near))
        UpdatePositions();
}

void ZDiagramScene::SetOrientation(Qt::Orientation orientation)
{
    mOrientation = orientation;
    Relayout();
}

void ZDiagramScene::SetAlignment(DiagramAlignment::Enum alignment)
{
    mAlignment = alignment;
    Relayout();
}

void ZDiagramScene::Relayout()
{
    if (mAlignment == DiagramAlignment::BinaryTree)
        UpdateForBinaryTree();
    else
        UpdatePositions();
}

void ZDiagramScene::UpdatePositions()
{
    const double w = sceneRect().width();
    const double h = sceneRect().height();
    const int levels = mLevels.size();
    const int largest = LargestLevel();
    if (mConstructed && levels > 0 && largest > 0) {
        const int d = mAlignment == DiagramAlignment::Far ? -1 : 1;
        const bool vertical = mOrientation == Qt::Vertical;
        int cw = 0;
        int rh = 0;
        double x0 = 0;
        double y0 = 0;
        if (vertical) {
            cw = static_cast<int>(w / largest);
            rh = static_cast<int>(h / levels);
            x0 = mAlignment == DiagramAlignment::Far ? w - cw / 2 : cw / 2;
            y0 = rh / 2;
        } else {
            cw = static_cast<int>(w / levels);
            rh = static_cast<int>(h / largest);
            y0 = mAlignment == DiagramAlignment::Far ? h - rh / 2 : rh / 2;
            x0 = cw / 2;
        }
        int i = 0;
        for (const QList<ZDiagramItem*>& level : qAsConst(mLevels)) {
            const int n = level.size();
            if (n == 0)
                continue;
            if (mAlignment == DiagramAlignment::Center) {
                const double shift = std::floor((n - 1) / 2.0);
                if (vertical)
                    x0 = (w - (n % 2 == 0 ? cw : 0)) * 0.5 - shift * cw;
                else
                    y0 = (h - (n % 2 == 0 ? rh : 0)) * 0.5 - shift * rh;
            }
            for (int j = 0; j < n; ++j) {
                if (vertical)
                    level.at(j)->setPos(x0 + j * d * cw, i * rh + y0);
                else
                    level.at(j)->setPos(i * cw + x0, y0 + j * d * rh);
            }
            ++i;
        }
    }
    invalidate(QRectF(QPointF(0, 0), sceneRect().size()), QGraphicsScene::AllLayers);
}

void ZDiagramScene::UpdateForBinaryTree()
{
    if (!mConstructed || mLevels.isEmpty())
        return;
    const int rootLevel = mLevels.firstKey();
    const int span = mLevels.lastKey() - rootLevel + 1;
    const QRectF whole(QPointF(0, 0), sceneRect().size());
    const bool vertical = mOrientation == Qt::Vertical;
    const int step = static_cast<int>((vertical ? whole.height() : whole.width()) / span);
    for (ZDiagramItem* root : mLevels.value(rootLevel)) {
        if (vertical)
            UpdateItemsVBinaryTreePosition(0, root, whole, QSizeF(step, step));
        else
            UpdateItemsHBinaryTreePosition(0, root, whole, QSizeF(step, step));
    }
    invalidate(whole, QGraphicsScene::AllLayers);
}

void ZDiagramScene::UpdateItemsVBinaryTreePosition(
    int level, ZDiagramItem* item, const QRectF& rect, const QSizeF& step)
{
    if (!item)
        return;
    const int s = static_cast<int>(step.height());
    item->setPos(rect.x() + rect.width() / 2, rect.y() + s / 2.0);
    const int n = item->GetNumChildren();
    if (n < 1)
        return;
    const int width = static_cast<int>(rect.width() / n);
    for (int k = 0; k < n; ++k) {
        const QRectF childRect(
            rect.x() + k * width, static_cast<int>(rect.y() + s), width, static_cast<int>(rect.height() - s));
        UpdateItemsVBinaryTreePosition(level + 1, item->GetChild(k), childRect, step);
    }
}

void ZDiagramScene::UpdateItemsHBinaryTreePosition(
    int level, ZDiagramItem* item, const QRectF& rect, const QSizeF& step)
{
    if (!item)
        return;
    const int s = static_cast<int>(step.width());
    item->setPos(rect.x() + s / 2.0, rect.y() + rect.height() / 2);
    const int n = item->GetNumChildren();
    if (n < 1)
        return;
    const int height = static_cast<int>(rect.height() / n);
    for (int k = 0; k < n; ++k) {
        const QRectF childRect(static_cast<int>(rect.x() + s), rect.y() + k * height,
            static_cast<int>(rect.width() - s), height);
        UpdateItemsHBinaryTreePosition(level + 1, item->GetChild(k), childRect, step);
    }
}

void ZDiagramScene::OnSetRedBrush()
{
    OnSetBrushColor(Qt::red);
}

void ZDiagramScene::OnSetWhiteBrush()
{
    OnSetBrushColor(Qt::white);
}

void ZDiagramScene::OnSetBlueBrush()
{
    OnSetBrushColor(Qt::blue);
}

void ZDiagramScene::OnSetBrushColor(const QColor& colour)
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    if (auto* item = dynamic_cast<ZDiagramItem*>(selected.first()))
        item->SetItemColor(colour);
}
