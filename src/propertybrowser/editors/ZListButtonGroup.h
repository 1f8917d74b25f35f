#pragma once

#include "base/types/ZListType.h"

#include <QFrame>

class QtProperty;
class ZProperty;

// The button-group editor (ZButtonGroupType): a row of buttons, one per
// name, one checked. Commits when another button is pressed. The buttons are
// rebuilt on every Initialize.
class ZListButtonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit ZListButtonGroup(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZButtonGroupType GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void slotTriggered(QAction* action);

private:
    void AddGroup(ZProperty* property);
    void CheckCurrent();

    ZButtonGroupType mValue;
};
