#pragma once

#include <QWidget>

class QCheckBox;
class QtProperty;

// The tree-cell editor of bool properties: a check box that a left click
// anywhere in the cell toggles. Commits on every toggle.
class ZBoolEdit : public QWidget
{
    Q_OBJECT

public:
    explicit ZBoolEdit(QWidget* parent = nullptr);

    // A mixed property shows the mixed-value label beside the box until the
    // next SetValue.
    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    bool GetValue() const { return isChecked(); }

    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);
    bool isChecked() const;
    bool blockCheckBoxSignals(bool block);

signals:
    void ValueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void slotToggled(bool checked);

private:
    QCheckBox* mCheckBox = nullptr; // a child
};
