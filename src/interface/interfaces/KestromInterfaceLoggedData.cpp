#include "interface/interfaces/KestromInterface.h"

#include "base/types/ZPointEx.h"
#include "devicecomm/kestrom/KestromDriver.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QByteArray>
#include <QDateTime>
#include <QVector>

#include <cmath>
#include <cstring>
#include <limits>

namespace KestromInterfaceLoggedDataNs {

constexpr int kMaxRunFileSize = 131072;
constexpr int kReadBlock = 4096;

// Little-endian reads of a run file; reads past its end yield 0.
class RecordReader
{
public:
    RecordReader(const QByteArray& bytes, int begin, int end)
        : mBytes(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , mAt(begin)
        , mEnd(end)
    { }

    quint64 Unsigned(int width)
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i, ++mAt)
            if (mAt < mEnd)
                value |= quint64(mBytes[mAt]) << (8 * i);
        return value;
    }
    float Float()
    {
        const quint32 bits = quint32(Unsigned(4));
        float value = 0.0F;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double Double()
    {
        const quint64 bits = Unsigned(8);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const unsigned char* mBytes;
    int mAt;
    int mEnd;
};

QDateTime Origin()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
}

double Finite(double value)
{
    if (std::isinf(value))
        return value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return value;
}

// A time stamp record's time: seconds, then hundredths (length 5) or
// milliseconds.
double TimeStamp(RecordReader& reader, quint32 length)
{
    const double seconds = double(quint32(reader.Unsigned(4)));
    if (length == 5)
        return seconds + double(qint8(quint8(reader.Unsigned(1)))) * 10.0 / 1000.0;
    return seconds + double(quint16(reader.Unsigned(2))) / 1000.0;
}

// The end of a run: the time of a time stamp filling the file's last 10
// bytes, when it lies 0 to 1,000,000 s after the start.
double EndTime(const QByteArray& file, double start)
{
    if (file.size() < 10)
        return start;
    RecordReader tail(file, file.size() - 10, file.size());
    if (tail.Unsigned(2) != 2 || tail.Unsigned(2) != 6)
        return start;
    const double end = TimeStamp(tail, 6);
    return end - start >= 0.0 && end - start <= 1000000.0 ? end : start;
}

} // namespace KestromInterfaceLoggedDataNs

bool KestromInterface::RetrieveLoggedVantrekData()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (!mDriver || hub == nullptr)
        return false;
    quint16 counts[2] = { 0, 0 };
    if (!mDriver->GetLogFileCounts(counts, 2) || counts[0] == 0 || counts[1] == 0)
        return false;

    QVector<TalvoSensor*> sensors;
    for (int i = 1; i <= counts[0]; ++i) {
        const int file = 0x1000 | (i & 0xFFF);
        if (!mDriver->SetLogFilePosition(file, 0, 0)) {
            qCDebug(lcInterface,
                "RetrieveLoggedVantrekData: failed to set file position for datasheet file %d", i - 1);
            continue;
        }
        char id[2] = {};
        int received = 0;
        if (!mDriver->ReadLogFile(file, id, 2, &received) || received != 2) {
            qCDebug(lcInterface, "RetrieveLoggedVantrekData: Failed to read sensor ID from datasheet file %d",
                i - 1);
            continue;
        }
        const int sensorID = quint8(id[0]) | (quint8(id[1]) << 8);
        if (sensorID == 0)
            continue;
        TalvoSensor* sensor = hub->FindDisconnectedSensor(sensorID);
        if (sensor == nullptr)
            sensor = dynamic_cast<TalvoSensor*>(hub->AddUnconnectedSensor(sensorID));
        if (sensor != nullptr)
            sensors.append(sensor);
    }
    if (sensors.isEmpty()) {
        qCDebug(lcInterface) << "RetrieveLoggedVantrekData: No valid sensors were found";
        return false;
    }

    Drovek::DownloadLoggedDataQueryArgs query;
    hub->DownloadLoggedDataQuery.Fire(*hub, query);
    if (!query.mDownloadData)
        return false;
    const bool option = query.mSecondOption;

    QByteArray file;
    for (int j = 1; j <= counts[1]; ++j) {
        const int id = 0x2000 | (j & 0xFFF);
        int size = 0;
        if (!mDriver->GetLogFileSize(id, &size) || size < 0
            || size > KestromInterfaceLoggedDataNs::kMaxRunFileSize) {
            qCDebug(lcInterface) << "RetrieveLoggedVantrekData: Failed to get log file size";
            continue;
        }
        if (!mDriver->SetLogFilePosition(id, 0, 0)) {
            qCDebug(lcInterface) << "RetrieveLoggedVantrekData: Failed to set log file position";
            continue;
        }
        file.resize(size);
        for (int at = 0; at < size;) {
            const int wanted = std::min(size - at, KestromInterfaceLoggedDataNs::kReadBlock);
            int received = 0;
            if (!mDriver->ReadLogFile(id, file.data() + at, wanted, &received) || received < wanted) {
                qCDebug(lcInterface) << "RetrieveLoggedVantrekData: Failed to read log file data";
                file.clear();
                break;
            }
            at += wanted;
        }
        if (file.isEmpty())
            continue;
        ParseLoggedRun(file, sensors, option);
    }
    return true;
}

void KestromInterface::ParseLoggedRun(
    const QByteArray& file, const QVector<TalvoSensor*>& sensors, bool option)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    const int end = file.size();
    TalvoSensor* current = nullptr;
    double samplePeriod = 0.0;
    double runTime = 0.0;
    double baseTime = 0.0;
    int at = 0;
    while (at < end) {
        KestromInterfaceLoggedDataNs::RecordReader header(file, at, end);
        const quint32 tag = quint32(header.Unsigned(2));
        const bool wide = (tag & 0x8000) != 0;
        quint64 length = header.Unsigned(wide ? 4 : 2);
        at += wide ? 6 : 4;
        if (quint64(at) + length > quint64(end)) {
            qCDebug(lcInterface) << "RetrieveLoggedVantrekData: Block count too large.";
            length = quint64(std::max(0, end - at));
        }
        const int begin = at;
        const int size = int(length);
        at += size;
        KestromInterfaceLoggedDataNs::RecordReader reader(file, begin, begin + size);
        switch (tag) {
        case 2: {
            const double time = KestromInterfaceLoggedDataNs::TimeStamp(reader, quint32(size));
            if (baseTime == 0.0) {
                const double endTime = size == 6 ? KestromInterfaceLoggedDataNs::EndTime(file, time) : 0.0;
                const QDateTime origin = KestromInterfaceLoggedDataNs::Origin();
                Drovek::StartLoggedDataRunArgs args(origin.addMSecs(qint64(std::llround(time * 1000.0))),
                    origin.addMSecs(qint64(std::llround(endTime * 1000.0))), option);
                hub->StartLoggedDataRun.Fire(*hub, args);
                baseTime = time;
            }
            runTime = time - baseTime;
            break;
        }
        case 3: {
            const int sensorID = int(reader.Unsigned(2));
            current = nullptr;
            for (TalvoSensor* sensor : sensors) {
                if (sensor->GetSensorID() == sensorID) {
                    current = sensor;
                    break;
                }
            }
            break;
        }
        case 4:
            samplePeriod = double(reader.Float());
            break;
        case 5: {
            if (current == nullptr || size < 1)
                break;
            const bool floats = reader.Unsigned(1) == 1;
            const int entries = (size - 1) / (floats ? 6 : 10);
            for (int entry = 0; entry < entries; ++entry) {
                const int measurementID = int(reader.Unsigned(2));
                const double value = floats ? double(reader.Float()) : reader.Double();
                if (TalvoMeasurement* measurement = current->FindMeasurement(measurementID)) {
                    ZPointEx<double> point(KestromInterfaceLoggedDataNs::Finite(runTime),
                        KestromInterfaceLoggedDataNs::Finite(value));
                    measurement->OnReceiveData(&point, 1);
                }
            }
            break;
        }
        case 6:
        case 7:
        case 8: {
            const int measurementID = int(reader.Unsigned(2));
            if (size <= 5)
                break;
            const int count = std::min((size - 2) / 4, 16);
            TalvoMeasurement* measurement
                = current != nullptr ? current->FindMeasurement(measurementID) : nullptr;
            TalvoMeasurementMacro* macro = measurement != nullptr ? measurement->GetMacro() : nullptr;
            for (int index = 0; index < count; ++index) {
                const double value = double(qint32(quint32(reader.Unsigned(4)))) / 65536.0;
                if (macro != nullptr)
                    macro->SetParam(index, value);
            }
            break;
        }
        case 0x8001:
            if (current == nullptr)
                break;
            current->SetSamplePeriod(samplePeriod);
            if (current->GetSensorID() != 1128 && current->GetSensorID() != 1129 && size > 0) {
                QByteArray payload = file.mid(begin, size);
                current->ProcessData(reinterpret_cast<unsigned char*>(payload.data()), size, false);
            }
            break;
        default:
            break;
        }
    }
    Drovek::EndLoggedDataRunArgs args;
    hub->EndLoggedDataRun.Fire(*hub, args);
}
