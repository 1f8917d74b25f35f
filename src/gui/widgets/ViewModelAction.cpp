#include "gui/widgets/ViewModelAction.h"

#include <QWidget>

ViewModelAction::ViewModelAction(QObject* parent)
    : QAction(parent)
{
    Initialize();
}

ViewModelAction::ViewModelAction(const QString& text, QObject* parent)
    : QAction(text, parent)
{
    Initialize();
}

ViewModelAction::ViewModelAction(const QIcon& icon, const QString& text, QObject* parent)
    : QAction(icon, text, parent)
{
    Initialize();
}

ViewModelAction::~ViewModelAction() = default;

void ViewModelAction::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    for (QWidget* widget : associatedWidgets())
        widget->setEnabled(enabled);
    emit signalEnabledChanged(enabled);
}

void ViewModelAction::SetVisible(bool visible)
{
    setVisible(visible);
    for (QWidget* widget : associatedWidgets())
        widget->setVisible(visible);
    emit signalVisibleChanged(visible);
}

QString ViewModelAction::GetText() const
{
    return text();
}

void ViewModelAction::SetText(const QString& text)
{
    setText(text);
    emit signalTextChanged();
}

void ViewModelAction::SetTag(const QVariant& tag)
{
    mTag = tag;
    emit signalTagChanged();
}

void ViewModelAction::SetCheckedSilently(bool checked)
{
    const bool blocked = blockSignals(true);
    setChecked(checked);
    blockSignals(blocked);
}
