#include "propertybrowser/metadata/MetaObjectUtils.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVector>

namespace MetaObjectUtilsNs {

// The distinct values of an enumeration in declaration order.
QVector<int> DistinctValues(const QMetaEnum& metaEnum)
{
    QVector<int> values;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        const int value = metaEnum.value(i);
        if (!values.contains(value))
            values.append(value);
    }
    return values;
}

// The distinct single-bit values of a flag type in declaration order.
QVector<int> SingleBitValues(const QMetaEnum& metaEnum)
{
    QVector<int> values;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        const int value = metaEnum.value(i);
        if (MetaObjectUtils::IsPowerOf2(value) && !values.contains(value))
            values.append(value);
    }
    return values;
}

// An enumeration or flags value of the property's own type when that type is
// registered (a flags property takes no plain int), else a plain int.
QVariant EnumVariant(const QMetaProperty& property, int value)
{
    const int type = property.userType();
    if (type != QMetaType::Int && type != QMetaType::UnknownType && QMetaType::sizeOf(type) == sizeof(int))
        return QVariant(type, &value);
    return QVariant(value);
}

} // namespace MetaObjectUtilsNs

QString MetaObjectUtils::GetMetaData(QObject* object, const QMetaObject* meta, const QString& propertyName)
{
    if (!object || !meta)
        return QString();
    const int index = meta->indexOfMethod("GetMetaData(QString)");
    if (index < 0)
        return QString();
    QString text;
    if (!meta->method(index).invoke(
            object, Qt::DirectConnection, Q_RETURN_ARG(QString, text), Q_ARG(QString, propertyName)))
        return QString();
    return text;
}

QString MetaObjectUtils::GetElementText(
    const QString& rootName, const QString& xml, const QString& elementName)
{
    QDomDocument document(QStringLiteral("tmpXML"));
    document.setContent(xml);
    if (document.isNull() || !document.hasChildNodes())
        return QString();
    const QDomElement root = document.firstChildElement(rootName);
    if (root.isNull())
        return QString();
    const QDomElement element = root.firstChildElement(elementName);
    return element.isNull() ? QString() : element.text();
}

bool MetaObjectUtils::CheckFacing(
    const QString& propertyName, const QString& xml, PropertyFlags::Facing facing)
{
    const QString text = GetElementText(propertyName, xml, QStringLiteral("facing"));
    if (text.isEmpty())
        return false;
    return (text.toInt() & static_cast<int>(facing)) != 0;
}

bool MetaObjectUtils::IsValidClass(const QMetaObject* meta)
{
    return meta && meta->className()[0] != 'Q';
}

bool MetaObjectUtils::HasProperties(QObject* object, PropertyFlags::Facing facing)
{
    return object && HasProperties(object, object->metaObject(), facing);
}

bool MetaObjectUtils::HasProperties(QObject* object, const QMetaObject* meta, PropertyFlags::Facing facing)
{
    if (!IsValidClass(meta))
        return false;
    if (HasProperties(object, meta->superClass(), facing))
        return true;
    const int facingValue = static_cast<int>(facing);
    if (facingValue == 7 || facingValue == 8)
        return meta->propertyCount() > meta->propertyOffset();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable())
            continue;
        const QString name = QString::fromLatin1(property.name());
        const QString text = GetMetaData(object, meta, name);
        if (!text.isEmpty() && CheckFacing(name, text, facing))
            return true;
    }
    return false;
}

QVariant MetaObjectUtils::ValueChanged(QObject* object, const QVariant& value, int propertyIndex)
{
    if (!object || !value.isValid())
        return QVariant();
    const QMetaProperty property = object->metaObject()->property(propertyIndex);
    if (!property.isValid())
        return QVariant();
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        const int current = property.read(object).toInt();
        const bool flag = property.isFlagType();
        const QVariant old(flag ? FlagToInt(enumerator, current) : EnumToInt(enumerator, current));
        const int stored = flag ? IntToFlag(enumerator, value.toInt()) : IntToEnum(enumerator, value.toInt());
        // An index outside the enumeration names no value: nothing is written.
        if (stored == -1)
            return old;
        property.write(object, MetaObjectUtilsNs::EnumVariant(property, stored));
        PropertyNotify(object, QVariant(stored), propertyIndex);
        return old;
    }
    const QVariant old = property.read(object);
    property.write(object, value);
    PropertyNotify(object, value, propertyIndex);
    return old;
}

void MetaObjectUtils::PropertyNotify(QObject* object, const QVariant& value, int propertyIndex)
{
    if (!object)
        return;
    const QMetaProperty property = object->metaObject()->property(propertyIndex);
    if (!property.isValid() || !property.hasNotifySignal())
        return;
    const QMetaMethod notify = property.notifySignal();
    if (notify.parameterCount() == 0) {
        notify.invoke(object, Qt::DirectConnection);
        return;
    }
    const QByteArray typeName = notify.parameterTypes().value(0);
    if (property.isEnumType()) {
        // Enumerations travel as their int value.
        int number = value.toInt();
        notify.invoke(object, Qt::DirectConnection, QGenericArgument(typeName.constData(), &number));
        return;
    }
    QVariant argument(value);
    const int type = notify.parameterType(0);
    if (type == QMetaType::UnknownType)
        return;
    if (type != QMetaType::QVariant && argument.userType() != type && !argument.convert(type))
        return; // never hand a signal data of another type
    const void* data = type == QMetaType::QVariant ? static_cast<const void*>(&value) : argument.constData();
    notify.invoke(object, Qt::DirectConnection, QGenericArgument(typeName.constData(), data));
}

int MetaObjectUtils::EnumToInt(const QMetaEnum& metaEnum, int value)
{
    return MetaObjectUtilsNs::DistinctValues(metaEnum).indexOf(value);
}

int MetaObjectUtils::IntToEnum(const QMetaEnum& metaEnum, int index)
{
    const QVector<int> values = MetaObjectUtilsNs::DistinctValues(metaEnum);
    if (index < 0 || index >= values.size())
        return -1;
    return values.at(index);
}

int MetaObjectUtils::FlagToInt(const QMetaEnum& metaEnum, int flags)
{
    if (flags == 0)
        return 0;
    const QVector<int> values = MetaObjectUtilsNs::SingleBitValues(metaEnum);
    int mask = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (flags & values.at(i))
            mask |= 1 << i;
    }
    return mask;
}

int MetaObjectUtils::IntToFlag(const QMetaEnum& metaEnum, int mask)
{
    if (mask == 0)
        return 0;
    if (mask < 0)
        return -1;
    const QVector<int> values = MetaObjectUtilsNs::SingleBitValues(metaEnum);
    if (values.size() < 31 && (mask >> values.size()) != 0)
        return -1;
    int flags = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (mask & (1 << i))
            flags |= values.at(i);
    }
    return flags;
}

bool MetaObjectUtils::IsPowerOf2(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

bool MetaObjectUtils::IsSubValue(int value, int part)
{
    return part == value || part == 0 || (value & part) == part;
}

QString MetaObjectUtils::EnumToString(QObject* object, const QString& enumName, int value)
{
    if (!object)
        return QString();
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfEnumerator(enumName.toLatin1().constData());
    if (index < 0)
        return QString();
    return QString::fromLatin1(meta->enumerator(index).valueToKey(value));
}

int MetaObjectUtils::StringToEnum(QObject* object, const QString& enumName, const QString& key)
{
    if (!object)
        return -1;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfEnumerator(enumName.toLatin1().constData());
    if (index < 0)
        return -1;
    bool ok = false;
    const int value = meta->enumerator(index).keyToValue(key.toLatin1().constData(), &ok);
    return ok ? value : -1;
}
