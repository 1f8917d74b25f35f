#pragma once

#include "datacommon/values/ZPhysicalQuantity.h"

#include <QDir>
#include <QIcon>
#include <QMap>
#include <QMetaType>
#include <QVariant>

// Value types that travel in a property's QVariant and whose meta-type the
// property browser declares itself.
Q_DECLARE_METATYPE(QDir)
Q_DECLARE_METATYPE(ZPhysicalQuantity)

// The enumeration icons of a property, by value index ("QtIconMap").
using QtIconMap = QMap<int, QIcon>;

namespace ZPropertyValueTypes {

// Registers, once per process, every property value type under its class
// name together with its operator== as the QVariant equality (the list,
// check-list, range, min-max, number, command, data-token, quantity and folder
// values), and the property, item and icon-map types. Every value manager and
// object controller calls it before it compares or keys by a type id; calling
// it again does nothing.
void Register();

// Whether the variant holds exactly a T: the property value types do not
// convert into one another (a ZButtonGroupType is no ZListType).
template<typename T> bool Holds(const QVariant& value)
{
    return value.userType() == qMetaTypeId<T>();
}

} // namespace ZPropertyValueTypes
