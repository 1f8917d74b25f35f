#pragma once

#include "base/types/ZCheckListType.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QHBoxLayout;
class ZToolBarObjectController;

// The floating tool bar a display places over its item: one
// ZToolBarObjectController that shows the display's tool-bar properties. The
// owner saves and restores the view state (which properties are ticked in
// the visibility menu) with its own file.
class ZPropertyToolBar : public QWidget
{
    Q_OBJECT

public:
    ZPropertyToolBar(const QPoint& position, bool viewLocked, QWidget* parent = nullptr);
    ~ZPropertyToolBar() override;

    // Nothing when the object is the last one set; a null object only
    // forgets the last one.
    void SetObject(QObject* object, bool undoable);
    // An empty list leaves the shown editors as they are.
    void SetObjects(QList<QPair<QObject*, bool>> objects);
    void Show();

    void SetViewButtonToolTip(const QString& text);
    void SetToolBarViewEnabled(bool enabled);
    void SetToolBarViewLocked(bool locked);
    bool IsToolBarViewLocked() const;
    ZCheckListType GetToolBarViewState();
    void SetToolBarViewState(const ZCheckListType& state);

    ZToolBarObjectController* GetController() const { return mController; }

signals:
    void SignalMouseButtonPressed();

private:
    ZToolBarObjectController* mController = nullptr;
    QObject* mLastObject = nullptr;
    QHBoxLayout* mLayout = nullptr;
    QList<QPair<QObject*, bool>> mObjects;
};
