#pragma once

#include <QString>

class QtProperty;
class ZProperty;

// Reading a property's metadata attributes in the editors: each reader
// answers false (and leaves out untouched) when the attribute is missing or
// of a type that does not convert, so one wrong attribute skips only itself.
namespace EditorAttributes {

// The property as a ZProperty, or null.
ZProperty* AsZProperty(QtProperty* property);

bool ReadInt(const ZProperty& property, const QString& name, int& out);
bool ReadDouble(const ZProperty& property, const QString& name, double& out);
bool ReadString(const ZProperty& property, const QString& name, QString& out);

} // namespace EditorAttributes
