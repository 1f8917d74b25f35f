#pragma once

#include "base/types/ZPixmapListType.h"

#include <QComboBox>

class QtProperty;

// The tree-cell editor of image choices (ZPixmapListType): a combo box of the
// images that commits every change of the current entry. The wheel is left
// to the browser.
class ZPixmapListTypeComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZPixmapListTypeComboBox(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    // Holds the value only; the entries are built by Initialize.
    void SetValue(const QVariant& value);
    ZPixmapListType GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void SlotCurrentIndexChanged(int index);

private:
    ZPixmapListType mValue;
};
