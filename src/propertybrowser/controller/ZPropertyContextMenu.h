#pragma once

#include <QList>
#include <QMenu>
#include <QPair>
#include <QPoint>

class ZMenuObjectController;

// The context menu of a right click: offers the menu properties of the
// given objects as entries (check marks, sub-menus, separators) and runs
// modally where the cursor was when it was made. Made for one showing.
class ZPropertyContextMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ZPropertyContextMenu(QWidget* parent = nullptr);
    ~ZPropertyContextMenu() override;

    void SetObjects(QList<QPair<QObject*, bool>> objects);
    void ClearObjects();
    // Runs the menu at the stored position until it closes.
    void Show();

    QSize sizeHint() const override;
    ZMenuObjectController* GetController() const { return mController; }
    QPoint GetPosition() const { return mPosition; }

private:
    ZMenuObjectController* mController = nullptr;
    QList<QPair<QObject*, bool>> mObjects;
    QPoint mPosition;
};
