#pragma once

#include <QLabel>

// A label that mirrors one view-model action added to it: its text, its
// visibility and its enabled state.
class QActionLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)

public:
    explicit QActionLabel(QWidget* parent);

signals:
    void signalActionTextChanged();

public slots:
    void slotActionEnabledChanged(bool enabled);
    void slotActionVisibleChanged(bool visible);
    void slotActionTextChanged();
    void slotActionIconChanged() { }
    void slotActionDataChanged() { }

protected:
    bool event(QEvent* event) override;
};
