#include "SimDatasheet.h"

namespace SimDatasheetNs {

void Put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, quint32 v)
{
    Put16(out, int(v & 0xFFFF));
    Put16(out, int(v >> 16));
}

} // namespace SimDatasheetNs

quint32 SimDatasheet::Checksum(const QByteArray& bytes, int length)
{
    quint32 sum = 0;
    for (int i = 0; i < length && i < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes.at(i));
    return ~sum;
}

QByteArray SimDatasheet::Encode(int sensorId, const QString& model, const QString& name)
{
    QByteArray out;
    SimDatasheetNs::Put16(out, sensorId);
    SimDatasheetNs::Put16(out, 1024); // maximum size
    SimDatasheetNs::Put16(out, 0); // main length, filled in below
    SimDatasheetNs::Put16(out, 0); // no extension
    SimDatasheetNs::Put16(out, 1); // class
    out.append("1.00", 4);
    out.append(model.toLatin1().left(10).leftJustified(10, '\0'));
    SimDatasheetNs::Put16(out, 0); // no measurements
    out.append(QByteArray(32, '\0'));
    out.append(name.toLatin1());
    out.append('\0');
    for (quint32 rate : { 1u, 100000u, 1000u, 0u, 0u })
        SimDatasheetNs::Put32(out, rate);
    const int mainLength = out.size() + 4;
    out[4] = char(mainLength & 0xFF);
    out[5] = char((mainLength >> 8) & 0xFF);
    SimDatasheetNs::Put32(out, Checksum(out, out.size()));
    return out;
}
