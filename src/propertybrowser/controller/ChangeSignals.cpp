#include "propertybrowser/controller/ChangeSignals.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

namespace ChangeSignals {

void Connect(const QMetaObject* meta, QObject* object, QObject* receiver, const Row* rows, int count)
{
    if (!meta || !object || !receiver || !rows)
        return;
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        if (meta->indexOfSignal(QMetaObject::normalizedSignature(row.lookup).constData()) < 0)
            continue;
        // "2" and "1" are the SIGNAL() and SLOT() markers.
        const QByteArray signal = QByteArray("2") + QMetaObject::normalizedSignature(row.signal);
        const QByteArray slot = QByteArray("1") + QMetaObject::normalizedSignature(row.slot);
        QObject::connect(object, signal.constData(), receiver, slot.constData(), row.type);
    }
}

} // namespace ChangeSignals
