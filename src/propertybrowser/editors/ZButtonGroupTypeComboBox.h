#pragma once

#include "base/types/ZListType.h"

#include <QComboBox>

class QtProperty;

// The tree-cell editor of button-group choices (ZButtonGroupType): a combo box
// of the names that commits a change to another entry. A mixed property shows
// no entry selected. The wheel is left to the browser.
class ZButtonGroupTypeComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZButtonGroupTypeComboBox(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZButtonGroupType GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void slotIndexChanged(int index);

private:
    ZButtonGroupType mValue;
};
