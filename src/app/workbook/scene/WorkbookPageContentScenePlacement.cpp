// Placement rules of the page content scene: the content area, the grid,
// alignment guides, tiling, template and default rectangles, page resizing.
#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/registry/DisplayPluginSpec.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "gui/undo/ZUndoStack.h"

#include <QMap>

namespace WorkbookPageContentScenePlacementNs {
bool Differs(double a, double b)
{
    return qAbs(a - b) * 1000000000000. > qMin(qAbs(a), qAbs(b));
}

bool IsHorizontal(const QLineF& line)
{
    return line.y1() == line.y2();
}
} // namespace WorkbookPageContentScenePlacementNs

double WorkbookPageContentScene::Snap(double value) const
{
    return static_cast<qint32>((value + mGridSize / 2) / mGridSize) * mGridSize;
}

QRectF WorkbookPageContentScene::GetContentRect() const
{
    const QRectF scene = sceneRect();
    return QRectF(scene.x() + mMarginLeft, scene.y() + mMarginTop, scene.width() - mMarginRight - mMarginLeft,
        scene.height() - mMarginBottom - mMarginTop);
}

QPointF WorkbookPageContentScene::SnapPointToGrid(const QPointF& point) const
{
    return mSnapToGrid ? QPointF(Snap(point.x()), Snap(point.y())) : point;
}

QSizeF WorkbookPageContentScene::SnapSizeToGrid(const QSizeF& size) const
{
    return mSnapToGrid ? QSizeF(Snap(size.width()), Snap(size.height())) : size;
}

QRectF WorkbookPageContentScene::SnapRectToGrid(const QRectF& rect) const
{
    if (!mSnapToGrid)
        return rect;
    return QRectF(Snap(rect.x()), Snap(rect.y()), Snap(rect.width()), Snap(rect.height()));
}

QRectF WorkbookPageContentScene::FitRectInContent(const QRectF& rect, int mode) const
{
    const QRectF c = GetContentRect();
    double x = rect.x();
    double y = rect.y();
    double w = rect.width();
    double h = rect.height();
    if (mode == FitMode::Move) {
        if (x < c.x())
            x = c.x();
        if (y < c.y())
            y = c.y();
        if (y + h > c.y() + c.height())
            y = c.y() + c.height() - h;
        if (x + w > c.x() + c.width())
            x = c.x() + c.width() - w;
    } else {
        if (x < c.x()) {
            w -= c.x() - x;
            x = c.x();
        }
        if (y < c.y()) {
            h -= c.y() - y;
            y = c.y();
        }
        w = qMin(w, c.width());
        h = qMin(h, c.height());
        if (y + h > c.y() + c.height())
            h = c.y() + c.height() - y;
        if (x + w > c.x() + c.width())
            w = c.x() + c.width() - x;
    }
    return QRectF(x, y, w, h);
}

QRectF WorkbookPageContentScene::AdjustRect(
    const QRectF& rect, int mode, bool updateGuides, WorkbookItem* item)
{
    QRectF r = FitRectInContent(rect, mode);
    if (mSnapToGrid) {
        const double left = Snap(r.x());
        const double top = Snap(r.y());
        const double right = Snap(r.x() + r.width());
        const double bottom = Snap(r.y() + r.height());
        r = QRectF(left, top, right - left, bottom - top);
    }
    if (mGuidesActive) {
        if (updateGuides)
            UpdateGuides(r, item);
        r = SnapRectToGuides(r, mode);
    }
    return r;
}

void WorkbookPageContentScene::SetItemRect(
    WorkbookItem* item, const QRectF& rect, int /*ignored*/, bool updateGuides)
{
    if (mLocked || !item)
        return;
    QRectF r = AdjustRect(rect, FitMode::Clip, updateGuides, item);
    // A handle dragged past the far edge must not shrink a display out of
    // sight: every display keeps the smallest extent.
    const double minimum = GetMinimumItemExtent();
    if (r.width() < minimum || r.height() < minimum) {
        r.setWidth(qMax(r.width(), minimum));
        r.setHeight(qMax(r.height(), minimum));
        r = FitRectInContent(r, FitMode::Move);
    }
    const QRectF now = item->sceneBoundingRect();
    using WorkbookPageContentScenePlacementNs::Differs;
    if (Differs(r.x(), now.x()) || Differs(r.y(), now.y()) || Differs(r.width(), now.width())
        || Differs(r.height(), now.height()))
        item->setGeometry(r);
}

QList<QLineF> WorkbookPageContentScene::GetEdgeLines(const QRectF& r) const
{
    const QRectF s = sceneRect();
    return { QLineF(s.x(), r.y(), s.x() + s.width(), r.y()),
        QLineF(s.x(), r.y() + r.height(), s.x() + s.width(), r.y() + r.height()),
        QLineF(r.x(), s.y(), r.x(), s.y() + s.height()),
        QLineF(r.x() + r.width(), s.y(), r.x() + r.width(), s.y() + s.height()) };
}

QList<WorkbookItem*> WorkbookPageContentScene::GetUnselectedItems() const
{
    QList<WorkbookItem*> result;
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        if (!item->isSelected())
            result.append(item);
    return result;
}

void WorkbookPageContentScene::UpdateGuides(const QRectF& moving, WorkbookItem* movingItem)
{
    if (mLocked) {
        if (!mGuideLines.isEmpty()) {
            mGuideLines.clear();
            invalidate(sceneRect(), QGraphicsScene::AllLayers);
        }
        return;
    }
    QList<QLineF> staticLines;
    for (WorkbookItem* item : GetUnselectedItems())
        if (item != movingItem)
            staticLines += GetEdgeLines(item->geometry());
    QList<QLineF> selectedLines;
    for (WorkbookItem* item : mSelectedItems)
        if (item != movingItem)
            selectedLines += GetEdgeLines(item->geometry());
    QList<QLineF> movingLines;
    if (moving.width() <= 0 || moving.height() <= 0) {
        movingLines = selectedLines;
    } else {
        movingLines = GetEdgeLines(moving);
        staticLines += selectedLines;
    }
    const bool hadGuides = !mGuideLines.isEmpty();
    mGuideLines.clear();
    const double tolerance = mSnapToGuides ? mGuideSnapDistance : 1.0;
    using WorkbookPageContentScenePlacementNs::IsHorizontal;
    for (const QLineF& m : qAsConst(movingLines))
        for (const QLineF& s : qAsConst(staticLines)) {
            const bool horizontal = IsHorizontal(m) && IsHorizontal(s);
            const bool vertical = !IsHorizontal(m) && !IsHorizontal(s);
            if ((horizontal && qAbs(m.y1() - s.y1()) <= tolerance)
                || (vertical && qAbs(m.x1() - s.x1()) <= tolerance))
                mGuideLines.append(s);
        }
    if (hadGuides || !mGuideLines.isEmpty())
        invalidate(sceneRect(), QGraphicsScene::AllLayers);
}

QRectF WorkbookPageContentScene::SnapRectToGuides(const QRectF& r0, int mode) const
{
    QRectF r = r0;
    if (!mSnapToGuides)
        return r;
    const double d = mGuideSnapDistance;
    const bool move = mode == FitMode::Move;
    for (const QLineF& g : mGuideLines) {
        if (!WorkbookPageContentScenePlacementNs::IsHorizontal(g)) {
            const double x = g.x1();
            if (qAbs(r0.x() - x) <= d) {
                const double right = r.x() + r.width();
                r.moveLeft(x);
                r.setWidth(move ? r0.width() : right - x);
            }
            if (qAbs(r0.x() + r0.width() - x) <= d) {
                if (move) {
                    r.moveLeft(x - r0.width());
                    r.setWidth(r0.width());
                } else {
                    r.setWidth(x - r.x());
                }
            }
        } else {
            const double y = g.y1();
            if (qAbs(r0.y() - y) <= d) {
                const double bottom = r.y() + r.height();
                r.moveTop(y);
                r.setHeight(move ? r0.height() : bottom - y);
            }
            if (qAbs(r0.y() + r0.height() - y) <= d) {
                if (move) {
                    r.moveTop(y - r0.height());
                    r.setHeight(r0.height());
                } else {
                    r.setHeight(y - r.y());
                }
            }
        }
    }
    return r;
}

void WorkbookPageContentScene::TileItems()
{
    const QRectF R = GetContentRect();
    mGuideLines.clear();
    const bool snapToGuides = mSnapToGuides;
    mSnapToGuides = false;
    const QList<WorkbookItem*> L = GetWorkbookItems(Qt::DescendingOrder);
    const int n = L.size();
    const double gap = mItemGap;
    for (WorkbookItem* item : L)
        item->BeginGeometryChange(WorkbookItem::GeometryKind::Move);
    if (n == 1) {
        SetItemRect(L[0], R, 0, false);
    } else if (n == 2) {
        const QRectF left = SnapRectToGrid(QRectF(R.x(), R.y(), R.width() / 2 - gap / 2, R.height()));
        const double a = left.x() + left.width() + gap;
        SetItemRect(L[1], left, 0, false);
        SetItemRect(L[0], QRectF(a, R.y(), R.x() + R.width() - a, R.height()), 0, false);
    } else if (n >= 3) {
        const int columns = (n + 1) / 2;
        const double w = R.width() / columns;
        const double h = R.height() / 2;
        double x = R.x();
        for (int j = 0; j < n; ++j) {
            WorkbookItem* item = L[n - 1 - j];
            const double xi = static_cast<qint32>(x);
            const bool top = j < columns;
            const double y = top ? R.y() : R.y() + h + gap / 2;
            const double height = h - gap / 2;
            double right;
            const bool lastColumn = top && j == columns - 1;
            const bool lastOfEven = !top && j == n - 1 && n % 2 == 0;
            if (lastColumn || lastOfEven) {
                right = R.x() + R.width();
            } else {
                right = xi + w - gap / 2;
                if (mSnapToGrid && !(j == n - 1))
                    right = Snap(right);
            }
            SetItemRect(item, QRectF(xi, y, right - xi, height), 0, false);
            x = lastColumn ? R.x() : right + gap;
        }
    }
    for (WorkbookItem* item : L)
        if (ChangeItemGeometryCommand* command = item->EndGeometryChange())
            ZUndoStack::Instance()->Push(command);
    mSnapToGuides = snapToGuides;
}

QRectF WorkbookPageContentScene::GetTemplateItemRect(const QRectF& placement, const QRectF& target) const
{
    QSizeF scale = sceneRect().size();
    if (target.width() > 0 && target.height() > 0)
        scale = target.size();
    return QRectF(placement.x() * scale.width() + target.x(), placement.y() * scale.height() + target.y(),
        placement.width() * scale.width(), placement.height() * scale.height());
}

QRectF WorkbookPageContentScene::GetDefaultDisplayRect(const DisplayPluginSpec& spec) const
{
    const QRectF c = GetContentRect();
    double fw = 1.0;
    double fh = 1.0;
    spec.GetSizeFractions(fw, fh);
    return QRectF(c.x(), c.y(), static_cast<qint32>(fw * c.width()), static_cast<qint32>(fh * c.height()));
}

bool WorkbookPageContentScene::IsPointOverItem(const QPointF& scenePoint) const
{
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        if (item->contains(item->mapFromScene(scenePoint)))
            return true;
    return false;
}

void WorkbookPageContentScene::SetMarginsEnabled(bool enabled)
{
    const double margin = enabled ? 15.0 : 0.0;
    mMarginLeft = mMarginTop = mMarginRight = mMarginBottom = margin;
}

bool WorkbookPageContentScene::AreMarginsEnabled() const
{
    return mMarginLeft != 0 && mMarginTop != 0 && mMarginRight != 0 && mMarginBottom != 0;
}

void WorkbookPageContentScene::SetPageSize(const QSizeF& size, bool scaleItems)
{
    const QList<WorkbookItem*> L = GetWorkbookItems(Qt::AscendingOrder);
    const double W = sceneRect().width();
    const double H = sceneRect().height();
    QList<QRectF> fractions;
    const bool scale = scaleItems && W > 0 && H > 0;
    if (scale)
        for (WorkbookItem* item : L) {
            const QRectF g = item->geometry();
            fractions.append(QRectF(g.x() / W, g.y() / H, g.width() / W, g.height() / H));
        }
    setSceneRect(QRectF(QPointF(0, 0), size));
    if (!scale)
        return;
    for (int i = 0; i < L.size(); ++i) {
        const QRectF& f = fractions.at(i);
        const QRectF r(f.x() * size.width(), f.y() * size.height(), f.width() * size.width(),
            f.height() * size.height());
        L[i]->setGeometry(SnapRectToGrid(FitRectInContent(r, FitMode::Clip)));
    }
}
