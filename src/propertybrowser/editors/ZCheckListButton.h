#pragma once

#include "base/types/ZCheckListType.h"
#include "gui/widgets/ZToolButton.h"

class QMenu;
class QWidgetAction;
class QtProperty;
class ZMenu;

// The button editor of check lists (ZCheckListType): a menu of independent
// check marks that stays open while entries are toggled; every toggle
// commits. The entries live in an inner menu held by a widget action of the
// button's menu; both menus are rebuilt from the held value on SetValue.
class ZCheckListButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZCheckListButton(QWidget* parent = nullptr);
    ~ZCheckListButton() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZCheckListType GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void SlotMenuAboutToShow();
    void SlotTriggered(QAction* action);

private:
    ZCheckListType mValue;
    ZMenu* mInnerMenu = nullptr; // the widget action's default widget
    QMenu* mOuterMenu = nullptr; // owned
    QWidgetAction* mWidgetAction = nullptr; // owned
};
