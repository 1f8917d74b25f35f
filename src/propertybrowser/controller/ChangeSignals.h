#pragma once

#include <Qt>

class QObject;
struct QMetaObject;

// Connects the optional change signals of an edited object to a surface
// controller's slots.
namespace ChangeSignals {

struct Row
{
    // The signal as looked up in the object's meta-object (normalised first).
    const char* lookup;
    // The signal and slot as connected (normalised first).
    const char* signal;
    const char* slot;
    Qt::ConnectionType type;
};

// Connects each row whose signal the meta-object declares from the object to
// the receiver; rows the object does not declare are skipped, and a null
// meta-object or object connects nothing.
void Connect(const QMetaObject* meta, QObject* object, QObject* receiver, const Row* rows, int count);

} // namespace ChangeSignals
