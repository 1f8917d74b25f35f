#pragma once

#include "base/types/ZListType.h"

#include <QComboBox>

class QtProperty;

// The tree-cell editor of choice lists (ZListType): a combo box of the names
// that commits a change to another entry. A mixed property shows the last
// entry selected. The wheel is left to the browser.
class ZListTypeComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZListTypeComboBox(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZListType GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void slotIndexChanged(int index);

private:
    ZListType mValue;
};
