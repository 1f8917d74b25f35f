#pragma once

#include "datacommon/values/ZPhysicalQuantity.h"

#include <QDir>
#include <QIcon>
#include <QMap>
#include <QMetaType>

// Value types that travel in a property's QVariant and whose meta-type the
// property browser declares itself.
Q_DECLARE_METATYPE(QDir)
Q_DECLARE_METATYPE(ZPhysicalQuantity)

// The enumeration icons of a property, by value index ("QtIconMap").
using QtIconMap = QMap<int, QIcon>;

namespace ZPropertyValueTypes {

// Registers, once per process, the value types whose managers the controllers
// key by meta-type id ("ZIntRangeSliderType", "QDir"), the icon map and the
// types this library defines with their equality ("ZCommand",
// "ZDataTokenProperty", "ZPhysicalQuantity"). Every object controller calls it
// before it fills its manager table; calling it again does nothing.
void Register();

} // namespace ZPropertyValueTypes
