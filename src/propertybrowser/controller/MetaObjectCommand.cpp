#include "propertybrowser/controller/MetaObjectCommand.h"

#include "propertybrowser/metadata/MetaObjectUtils.h"

MetaObjectCommand::MetaObjectCommand()
    : QObject(nullptr)
    , QUndoCommand(nullptr)
{
    setText(QObject::tr("Property Changed"));
}

MetaObjectCommand::~MetaObjectCommand() = default;

void MetaObjectCommand::AddObject(
    QObject* object, int propertyIndex, const QVariant& newValue, const QVariant& oldValue)
{
    if (!object)
        return;
    if (!mPropertyIndices.contains(object))
        mObjects.append(QPointer<QObject>(object));
    mPropertyIndices.insert(object, propertyIndex);
    mNewValues.insert(object, newValue);
    mOldValues.insert(object, oldValue);
}

QVariant MetaObjectCommand::ValueChanged(QObject* object, const QVariant& value)
{
    if (!object || !value.isValid())
        return QVariant();
    return MetaObjectUtils::ValueChanged(object, value, mPropertyIndices.value(object, 0));
}

void MetaObjectCommand::redo()
{
    if (mFirstRedo) {
        mFirstRedo = false;
        return;
    }
    Apply(false);
}

void MetaObjectCommand::undo()
{
    Apply(true);
}

void MetaObjectCommand::Apply(bool undoing)
{
    QHash<QObject*, QVariant>& write = undoing ? mOldValues : mNewValues;
    QHash<QObject*, QVariant>& opposite = undoing ? mNewValues : mOldValues;
    QObject* first = nullptr;
    for (const QPointer<QObject>& watched : qAsConst(mObjects)) {
        QObject* object = watched.data();
        if (!object)
            continue; // destroyed since the edit
        if (!first)
            first = object;
        const QVariant before = ValueChanged(object, write.value(object));
        if (before.isValid())
            opposite.insert(object, before);
    }
    if (!first) {
        // Nothing left to change: the stack may drop the command.
        setObsolete(true);
        return;
    }
    const int index = mPropertyIndices.value(first, -1);
    if (index < 0)
        return;
    QMetaProperty property = first->metaObject()->property(index);
    QVariant value = write.value(first);
    emit UndoRedoOccurred(first, index, property, value);
}
