#pragma once

#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>
#include <QVariant>

// The undo command of one edit in a property surface: for each object whose
// value changed, the property index and the new and old values (browser
// form). The controller has written the new values before pushing, so the
// first redo does nothing; later undos and redos write the values back
// through MetaObjectUtils::ValueChanged and refresh the stored opposite value.
// Objects are watched: one destroyed since the edit is skipped, and a command
// whose objects are all gone becomes obsolete. Owned by the undo stack.
class MetaObjectCommand : public QObject, public QUndoCommand
{
    Q_OBJECT

public:
    MetaObjectCommand();
    ~MetaObjectCommand() override;

    // Records the object; a second call for the same object replaces the first.
    void AddObject(QObject* object, int propertyIndex, const QVariant& newValue, const QVariant& oldValue);

    void undo() override;
    void redo() override;

    // Writes value into the object's recorded property; answers the previous
    // value, or an invalid one when nothing was written.
    QVariant ValueChanged(QObject* object, const QVariant& value);

signals:
    void UndoRedoOccurred(QObject* object, int propertyIndex, QMetaProperty& metaProperty, QVariant& value);

private:
    void Apply(bool undoing);

    QList<QPointer<QObject>> mObjects; // in the order added
    QHash<QObject*, int> mPropertyIndices;
    QHash<QObject*, QVariant> mNewValues;
    QHash<QObject*, QVariant> mOldValues;
    bool mFirstRedo = true;
};
