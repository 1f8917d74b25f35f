#pragma once

#include "propertybrowser/factories/QtAbstractEditorFactory.h"
#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <QList>
#include <QMap>
#include <QVariant>

// The editor factory of one (manager, editor, value) triple. It creates an
// Editor for a property as a child of the widget a browser gives, fills it
// from the manager and relays values both ways while the editor lives: every
// value the manager announces reaches every editor of the property with the
// editor's signals blocked, and every value an editor commits reaches the
// manager's SetValue. Blocked editors and the manager's silence on an equal
// value end each round trip.
//
// Editor needs a constructor taking the parent widget, Initialize(QtProperty*,
// const QVariant&), SetValue(const QVariant&), the signal ValueChanged() and
// GetValue() returning a Value. The factory deletes the editors still alive
// when it is destroyed; it belongs to its parent (the object controller).
template<class Manager, class Editor, class Value>
class ZEditorFactoryTemplate : public QtAbstractEditorFactory<Manager>
{
public:
    using QtAbstractEditorFactory<Manager>::createEditor;

    explicit ZEditorFactoryTemplate(QObject* parent = nullptr)
        : QtAbstractEditorFactory<Manager>(parent)
    { }

    ~ZEditorFactoryTemplate() override
    {
        // Each deletion comes back through slotEditorDestroyed.
        const QList<Editor*> editors = mPropertyByEditor.keys();
        for (Editor* editor : editors)
            delete editor;
    }

    ZEditorFactoryTemplate(const ZEditorFactoryTemplate&) = delete;
    ZEditorFactoryTemplate& operator=(const ZEditorFactoryTemplate&) = delete;

protected:
    void connectManager(Manager* manager) override
    {
        QObject::connect(manager, qOverload<QtProperty*>(&ZPropertyManagerBase::ValueChanged), this,
            &ZEditorFactoryTemplate::slotPropertyChanged);
        QObject::connect(
            manager, &ZPropertyManagerBase::UpdateUI, this, &ZEditorFactoryTemplate::slotPropertyChanged);
        QObject::connect(manager, &ZPropertyManagerBase::ReinitializePropertyUI, this,
            &ZEditorFactoryTemplate::slotReinitializePropertyUI);
    }

    void disconnectManager(Manager* manager) override
    {
        QObject::disconnect(manager, qOverload<QtProperty*>(&ZPropertyManagerBase::ValueChanged), this,
            &ZEditorFactoryTemplate::slotPropertyChanged);
        QObject::disconnect(
            manager, &ZPropertyManagerBase::UpdateUI, this, &ZEditorFactoryTemplate::slotPropertyChanged);
        QObject::disconnect(manager, &ZPropertyManagerBase::ReinitializePropertyUI, this,
            &ZEditorFactoryTemplate::slotReinitializePropertyUI);
    }

    QWidget* createEditor(Manager* manager, QtProperty* property, QWidget* parent) override
    {
        auto* editor = new Editor(parent);
        // Set up before the factory listens: nothing it emits meanwhile is
        // relayed.
        editor->Initialize(property, manager->value(property));
        mEditorsByProperty[property].append(editor);
        mPropertyByEditor.insert(editor, property);
        // The slider editors also have a ValueChanged(int) slot: take the signal.
        QObject::connect(
            editor, QOverload<>::of(&Editor::ValueChanged), this, &ZEditorFactoryTemplate::slotSetValue);
        QObject::connect(editor, &QObject::destroyed, this, &ZEditorFactoryTemplate::slotEditorDestroyed);
        return editor;
    }

    void slotPropertyChanged(QtProperty* property) override { RefreshEditors(property, false); }

    void slotReinitializePropertyUI(QtProperty* property) override { RefreshEditors(property, true); }

    void slotSetValue() override
    {
        QObject* sender = this->sender();
        if (!sender)
            return;
        for (auto it = mPropertyByEditor.cbegin(); it != mPropertyByEditor.cend(); ++it) {
            Editor* editor = it.key();
            if (static_cast<QObject*>(editor) != sender)
                continue;
            QtProperty* property = it.value();
            const QVariant value = QVariant::fromValue<Value>(editor->GetValue());
            if (Manager* manager = this->managerOf(property))
                manager->SetValue(property, value);
            return;
        }
    }

    void slotEditorDestroyed(QObject* object) override
    {
        for (auto it = mPropertyByEditor.begin(); it != mPropertyByEditor.end(); ++it) {
            Editor* editor = it.key();
            if (static_cast<QObject*>(editor) != object)
                continue;
            QtProperty* property = it.value();
            mPropertyByEditor.erase(it);
            auto editors = mEditorsByProperty.find(property);
            if (editors != mEditorsByProperty.end()) {
                editors->removeAll(editor);
                if (editors->isEmpty())
                    mEditorsByProperty.erase(editors);
            }
            return;
        }
    }

private:
    // Gives every editor of the property the manager's value, each with its
    // own signals blocked: as a new value or, rebuilding, through Initialize.
    void RefreshEditors(QtProperty* property, bool rebuild)
    {
        if (!mEditorsByProperty.contains(property))
            return;
        Manager* manager = this->managerOf(property);
        if (!manager)
            return;
        // A copy: editors made or destroyed meanwhile do not disturb the walk.
        const QList<Editor*> editors = mEditorsByProperty.value(property);
        for (Editor* editor : editors) {
            if (!mPropertyByEditor.contains(editor))
                continue; // destroyed by an earlier editor's update
            editor->blockSignals(true);
            const QVariant value = manager->value(property);
            if (rebuild)
                editor->Initialize(property, value);
            else
                editor->SetValue(value);
            editor->blockSignals(false);
        }
    }

    QMap<QtProperty*, QList<Editor*>> mEditorsByProperty;
    QMap<Editor*, QtProperty*> mPropertyByEditor;
};
