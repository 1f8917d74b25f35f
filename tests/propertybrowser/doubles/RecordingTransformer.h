#pragma once

#include "gui/services/ZViewSceneTransformer.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QMenu;

namespace LvTest {

// The view-scene transformer of a page, registered while it lives: records
// the menus it is asked to show instead of showing them, and places widget
// points on the screen shifted by mOffset (as a scaled page would).
class RecordingTransformer : public ZViewSceneTransformer
{
public:
    RecordingTransformer()
        : ZViewSceneTransformer(nullptr)
    {
        ChangeInstance(nullptr, this);
    }
    ~RecordingTransformer() override { ClearInstance(this); }

    bool DisplayMenu(QWidget*, QMenu* menu, const QPoint& point) override
    {
        mShown << menu;
        mPoints << point;
        return true;
    }
    QPoint GetGlobalPosition(QWidget* widget, const QPoint& point) override
    {
        return widget ? widget->mapToGlobal(point) + mOffset : QPoint();
    }

    QList<QMenu*> mShown;
    QList<QPoint> mPoints;
    QPoint mOffset;
};

} // namespace LvTest
