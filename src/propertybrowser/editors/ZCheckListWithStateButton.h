#pragma once

#include "base/types/ZCheckListWithStateType.h"
#include "gui/widgets/ZToolButton.h"

class QMenu;
class QStyle;
class QWidgetAction;
class QtProperty;

// The button editor of check lists with a state (ZCheckListWithStateType):
// the button face switches the state, its arrow opens the menu of check
// marks; each commits, and the toggled entry is kept as the last toggled
// index. With "state button triggers menu" the face opens the menu as well.
class ZCheckListWithStateButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZCheckListWithStateButton(QWidget* parent = nullptr);
    ~ZCheckListWithStateButton() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZCheckListWithStateType GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void SlotMenuAboutToShow();
    void SlotClicked(bool checked);
    void SlotTriggered(QAction* action);

private:
    ZCheckListWithStateType mValue;
    QMenu* mInnerMenu = nullptr; // the widget action's default widget
    QMenu* mOuterMenu = nullptr; // owned
    QWidgetAction* mWidgetAction = nullptr; // owned
    QStyle* mMenuStyle = nullptr; // a child; the style of both menus
    bool mStateButtonTriggersMenu = false;
};
