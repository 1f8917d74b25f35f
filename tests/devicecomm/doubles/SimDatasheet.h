#pragma once

#include <QByteArray>
#include <QString>

// A minimal binary sensor datasheet (main block only, no measurements) for
// the simulated wireless sensor: enough for a reader to check the sensor ID,
// the lengths and the main checksum.
namespace SimDatasheet {

QByteArray Encode(int sensorId, const QString& model, const QString& name);
// Complement of the 32-bit wrap-around byte sum.
quint32 Checksum(const QByteArray& bytes, int length);

} // namespace SimDatasheet
