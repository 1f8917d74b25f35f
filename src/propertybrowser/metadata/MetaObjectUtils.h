#pragma once

#include "propertybrowser/metadata/PropertyFlags.h"

#include <QString>
#include <QVariant>

class QMetaEnum;
class QMetaObject;
class QObject;

// Operations on an edited object through Qt's meta-object system: its
// property metadata, facing tests, value writes with notify signals and the
// translation between enumeration or flag values and the browser's indices.
// The browser numbers an enumeration's distinct values 0, 1, 2 ... in
// declaration order; a flags value travels as a mask whose bit i stands for
// the i-th distinct single-bit key.
namespace MetaObjectUtils {

QString GetMetaData(QObject* object, const QMetaObject* meta, const QString& propertyName);
QString GetElementText(const QString& rootName, const QString& xml, const QString& elementName);
bool CheckFacing(const QString& propertyName, const QString& xml, PropertyFlags::Facing facing);
bool IsValidClass(const QMetaObject* meta);
bool HasProperties(QObject* object, PropertyFlags::Facing facing);
bool HasProperties(QObject* object, const QMetaObject* meta, PropertyFlags::Facing facing);
// Writes the browser-side value (translated for enumerations and flags),
// emits the notify signal and answers the previous value in browser form.
// A value that translates to no enumeration value is not written.
QVariant ValueChanged(QObject* object, const QVariant& value, int propertyIndex);
void PropertyNotify(QObject* object, const QVariant& value, int propertyIndex);
int EnumToInt(const QMetaEnum& metaEnum, int value);
int IntToEnum(const QMetaEnum& metaEnum, int index);
int FlagToInt(const QMetaEnum& metaEnum, int flags);
int IntToFlag(const QMetaEnum& metaEnum, int mask);
bool IsPowerOf2(int value);
bool IsSubValue(int value, int part);
QString EnumToString(QObject* object, const QString& enumName, int value);
int StringToEnum(QObject* object, const QString& enumName, const QString& key);

} // namespace MetaObjectUtils
