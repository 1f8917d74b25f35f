#pragma once

#include "datacommon/values/ZPhysicalQuantity.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QPointer>
#include <QWidget>

class QDoubleSpinBox;
class QSplitter;
class QToolButton;
class QtProperty;

// The editor of numbers with a unit (ZPhysicalQuantity): a number box and
// the unit's name side by side. Commits every change of the number, with the
// unit shown.
class ZPhysicalQuantityEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ZPhysicalQuantityEditor(QWidget* parent = nullptr);
    ~ZPhysicalQuantityEditor() override;

    // Reads nothing of the property: the same as SetValue.
    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZPhysicalQuantity GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slotDoubleValueChanged(double number);

private:
    ZPhysicalQuantity mValue;
    // Guarded: any of them may be destroyed before the editor.
    QPointer<QDoubleSpinBox> mSpinBox;
    QPointer<QSplitter> mSplitter;
    QPointer<QToolButton> mUnitButton;
};
