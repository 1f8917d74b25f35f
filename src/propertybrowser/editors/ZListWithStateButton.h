#pragma once

#include "base/types/ZListWithStateType.h"
#include "gui/widgets/ZToolButton.h"

class QtProperty;

// The button editor of choice lists with a state (ZListWithStateType): the
// button face switches the state, its arrow opens the menu of choices. Each
// commits. The menu is built in Initialize only; the button owns it.
class ZListWithStateButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZListWithStateButton(QWidget* parent = nullptr);
    ~ZListWithStateButton() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZListWithStateType GetValue() const { return mValue; }
    void SetCheckable(bool checkable) { setCheckable(checkable); }

signals:
    void ValueChanged();

private slots:
    void SlotClicked(bool checked);
    void SlotTriggered(QAction* action);

private:
    void AddMenu(const ZListWithStateType& value);

    ZListWithStateType mValue;
};
