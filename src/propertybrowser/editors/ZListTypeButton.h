#pragma once

#include "base/types/ZListType.h"
#include "gui/widgets/ZToolButton.h"

class QtProperty;
class ZProperty;

// The button editor of choice lists (ZListType): a button with a menu of the
// names, one checked. Commits when another entry is triggered. The menu is
// built in Initialize only; the button owns it.
class ZListTypeButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZListTypeButton(QWidget* parent = nullptr);
    ~ZListTypeButton() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZListType GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void SlotTriggered(QAction* action);

private:
    void AddMenu(ZProperty* property);

    ZListType mValue;
};
