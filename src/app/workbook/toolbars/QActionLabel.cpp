#include "app/workbook/toolbars/QActionLabel.h"

#include "gui/widgets/ViewModelAction.h"

#include <QActionEvent>

QActionLabel::QActionLabel(QWidget* parent)
    : QLabel(parent)
{ }

bool QActionLabel::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionRemoved) {
        auto* action = qobject_cast<ViewModelAction*>(static_cast<QActionEvent*>(event)->action());
        if (action && type == QEvent::ActionAdded) {
            // The label follows exactly one action.
            if (actions().size() > 1) {
                event->ignore();
                return false;
            }
            setText(action->GetText());
            setVisible(action->isVisible());
            setEnabled(action->isEnabled());
            connect(action, &ViewModelAction::signalVisibleChanged, this,
                &QActionLabel::slotActionVisibleChanged);
            connect(action, &ViewModelAction::signalEnabledChanged, this,
                &QActionLabel::slotActionEnabledChanged);
            connect(action, &ViewModelAction::signalTextChanged, this, &QActionLabel::slotActionTextChanged);
            connect(action, &ViewModelAction::signalIconChanged, this, &QActionLabel::slotActionIconChanged);
        } else if (action) {
            disconnect(action, nullptr, this, nullptr);
        }
    }
    return QLabel::event(event);
}

void QActionLabel::slotActionEnabledChanged(bool enabled)
{
    setEnabled(enabled);
}

void QActionLabel::slotActionVisibleChanged(bool visible)
{
    setVisible(visible);
}

void QActionLabel::slotActionTextChanged()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        setText(action->text());
}
