#include "datacommon/units/IUnitNameSource.h"
#include "hwresource/DatasheetManager.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace TalvoMeasurementCalibrationNs {

inline QString gEmptyCalibrationFormat = QStringLiteral("Calibration %1");

constexpr quint32 sRecordMagic = 0x01E874C5;
constexpr int sSlotOffset = 8;
constexpr int sSlotSize = 112;
constexpr int sSlotCount = 4;
constexpr int sMaxCoefficients = 8;
constexpr int sNameUnits = 16;
constexpr int sPointsOffset = 456;

TalvoMacroSimpleCal* SimpleCal(TalvoMeasurementMacro* macro)
{
    return dynamic_cast<TalvoMacroSimpleCal*>(macro);
}

// The interface and the port number of the sensor's first channel; false
// when the sensor sits on no interface or no channel.
bool FirstPort(const TalvoSensor* sensor, TalvoInterface*& hardwareInterface, int& port)
{
    if (sensor == nullptr || sensor->GetTalvoInterface() == nullptr || sensor->GetInputChannels().isEmpty())
        return false;
    hardwareInterface = sensor->GetTalvoInterface();
    port = hardwareInterface->GetChannelIndex(sensor->GetInputChannels().first());
    return port >= 0;
}

bool InInterfaceGroup1(const TalvoSensor* sensor)
{
    if (sensor == nullptr || sensor->GetTalvoInterface() == nullptr)
        return false;
    DatasheetManager* library = DatasheetManager::instance();
    return library != nullptr
        && library->IsInterfaceInGroup(sensor->GetTalvoInterface()->GetInterfaceType(), 1);
}

template<class T> void Put(unsigned char* at, T value)
{
    qToLittleEndian(value, at);
}

template<class T> T Get(const unsigned char* at)
{
    return qFromLittleEndian<T>(at);
}

void PutDouble(unsigned char* at, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put<quint64>(at, bits);
}

double GetDouble(const unsigned char* at)
{
    const auto bits = Get<quint64>(at);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace TalvoMeasurementCalibrationNs

void TalvoMeasurement::SetEmptyCalibrationFormat(const QString& format)
{
    TalvoMeasurementCalibrationNs::gEmptyCalibrationFormat = format;
}

Drovek::ICalibration* TalvoMeasurement::GetCalibrationInfo()
{
    return GetSupportedCalibrationFlags() != 0 ? this : nullptr;
}

Drovek::ICalibration* TalvoMeasurement::GetCalibration()
{
    return GetSupportedCalibrationFlags() != 0 ? this : nullptr;
}

unsigned int TalvoMeasurement::GetSupportedCalibrationFlags()
{
    namespace Ns = TalvoMeasurementCalibrationNs;
    if (mSensor != nullptr && mSensor->GetSensorID() == 2057 && mMeasurementID == 3)
        return 0x200;
    if (mUsesYsiCal)
        return 0x80;
    if (mUsesConstantCal)
        return 0x100;
    if (mMacro == nullptr)
        return 0;
    if (mMacro->GetPolyCal() != nullptr)
        return 0x30;
    if (const TalvoMacroSimpleCal* cal = Ns::SimpleCal(mMacro))
        return cal->IsFactory() ? 8 : 1;
    if (const auto* select = dynamic_cast<TalvoMacroSelect*>(mMacro))
        if (select->GetSelected() != nullptr && select->GetSelected()->GetMeasurement() != nullptr)
            return select->GetSelected()->GetMeasurement()->GetSupportedCalibrationFlags();
    return 0;
}

int TalvoMeasurement::GetPreferredCalibrationType()
{
    if (mUsesYsiCal)
        return 3;
    const TalvoMacroSimpleCal* cal = TalvoMeasurementCalibrationNs::SimpleCal(mMacro);
    if (cal == nullptr || cal->IsFactory())
        return 0;
    const std::array<bool, 4>& flags = cal->GetCalFlags();
    if (flags[1])
        return flags[3] ? 1 : 2;
    return flags[3] ? 3 : 0;
}

bool TalvoMeasurement::GetCalibrationPoint1(double& raw, double& calibrated)
{
    if (mUsesYsiCal) {
        raw = calibrated = 0.0;
        return true;
    }
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    raw = mMacro->GetParam(0);
    calibrated = mMacro->GetParam(1);
    return true;
}

bool TalvoMeasurement::GetCalibrationPoint2(double& raw, double& calibrated)
{
    if (mUsesYsiCal) {
        raw = calibrated = 100.0;
        return true;
    }
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    raw = mMacro->GetParam(2);
    calibrated = mMacro->GetParam(3);
    return true;
}

bool TalvoMeasurement::GetStandardCalibrationPoints(
    double& raw1, double& calibrated1, double& raw2, double& calibrated2)
{
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    raw1 = mMacro->GetParam(4);
    calibrated1 = mMacro->GetParam(5);
    raw2 = mMacro->GetParam(6);
    calibrated2 = mMacro->GetParam(7);
    return true;
}

bool TalvoMeasurement::SetCalibrationPoint1(double raw, double calibrated)
{
    if (mUsesYsiCal) {
        TalvoInterface* hardwareInterface = nullptr;
        int port = -1;
        if (!TalvoMeasurementCalibrationNs::FirstPort(mSensor, hardwareInterface, port))
            return false;
        if (calibrated != 0.0 && calibrated != 100.0)
            return false;
        const char command = calibrated == 0.0 ? '1' : '0';
        return hardwareInterface->WriteSpiDataToSensor(port, 1, &command);
    }
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    mMacro->SetParam(0, raw);
    mMacro->SetParam(1, calibrated);
    return true;
}

bool TalvoMeasurement::SetCalibrationPoint2(double raw, double calibrated)
{
    if (mUsesYsiCal) {
        TalvoInterface* hardwareInterface = nullptr;
        int port = -1;
        if (!TalvoMeasurementCalibrationNs::FirstPort(mSensor, hardwareInterface, port)
            || calibrated != 100.0)
            return false;
        const char command = '2';
        return hardwareInterface->WriteSpiDataToSensor(port, 1, &command);
    }
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    mMacro->SetParam(2, raw);
    mMacro->SetParam(3, calibrated);
    return true;
}

bool TalvoMeasurement::RestoreFactoryDefault()
{
    if (mSensor != nullptr && mSensor->GetSensorID() == 2087) {
        if (mSensor->GetTalvoInterface() != nullptr)
            mSensor->GetTalvoInterface()->EthanolOnePercentCal(true);
        return true;
    }
    if (TalvoMeasurementCalibrationNs::SimpleCal(mMacro) == nullptr)
        return false;
    for (int index = 0; index < 4; ++index)
        mMacro->SetParam(index, mMacro->GetParam(index + 4));
    return TalvoMeasurementCalibrationNs::InInterfaceGroup1(mSensor) ? DeleteCalibration() : true;
}

bool TalvoMeasurement::DeleteCalibration()
{
    if (!TalvoMeasurementCalibrationNs::InInterfaceGroup1(mSensor))
        return true;
    TalvoInterface* hardwareInterface = nullptr;
    int port = -1;
    return TalvoMeasurementCalibrationNs::FirstPort(mSensor, hardwareInterface, port)
        && hardwareInterface->RemoveUserCalForChannel(port);
}

bool TalvoMeasurement::CanStoreCalibration()
{
    if (mSensor == nullptr)
        return false;
    if (mSensor->GetSensorID() != 263 && !TalvoMeasurementCalibrationNs::InInterfaceGroup1(mSensor))
        return false;
    return TalvoMeasurementCalibrationNs::SimpleCal(mMacro) != nullptr;
}

bool TalvoMeasurement::StoreCalibration()
{
    if (mSensor == nullptr)
        return false;
    if (mSensor->GetSensorID() != 263 && TalvoMeasurementCalibrationNs::SimpleCal(mMacro) != nullptr) {
        TalvoInterface* hardwareInterface = nullptr;
        int port = -1;
        if (!TalvoMeasurementCalibrationNs::InInterfaceGroup1(mSensor)
            || !TalvoMeasurementCalibrationNs::FirstPort(mSensor, hardwareInterface, port))
            return false;
        return hardwareInterface->WriteRawUserCalDataToSensor(port, 0, nullptr);
    }
    TalvoMeasurement* first = mSensor->FindMeasurement(1);
    return first != nullptr && first->StoreInstrumentCalibrationsToSensor();
}

QString TalvoMeasurement::GetMeasurementUnitName(bool ofInput)
{
    const TalvoMeasurement* measurement = this;
    if (ofInput)
        measurement = dynamic_cast<const TalvoMeasurement*>(GetInputMeasurement());
    if (measurement == nullptr)
        return {};
    if (!measurement->mCustomUnitName.isEmpty())
        return measurement->mCustomUnitName;
    return IUnitNameSource::LocalizedUnitNameOrEmpty(measurement->mUnitType);
}

int TalvoMeasurement::GetCurrentInstrumentCalibration()
{
    return mMacro != nullptr && mMacro->GetPolyCal() != nullptr ? mMacro->GetPolyCal()->GetActiveID() : 0;
}

bool TalvoMeasurement::CalibrationCoefficientsDisabled()
{
    return mMacro != nullptr && mMacro->GetPolyCal() != nullptr && mMacro->GetPolyCal()->GetUseRawValues();
}

bool TalvoMeasurement::DisableCalibrationCoefficients()
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return false;
    mMacro->GetPolyCal()->SetUseRawValues(true);
    return true;
}

bool TalvoMeasurement::RestoreCalibrationCoefficients()
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return false;
    mMacro->GetPolyCal()->SetUseRawValues(false);
    return true;
}

int TalvoMeasurement::EnumerateInstrumentCalibrations(QList<int>& ids)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return 0;
    ids = { 0, 1, 2, 3 };
    return ids.size();
}

int TalvoMeasurement::EnumerateExperimentCalibrations(QList<int>& ids)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return 0;
    ids = mMacro->GetPolyCal()->GetCalIDs(4);
    return ids.size();
}

bool TalvoMeasurement::GetCalibrationName(int id, QString& name)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return false;
    if (const auto* data = mMacro->GetPolyCal()->GetCalData(id)) {
        name = data->Name;
        return true;
    }
    if (id > 3)
        return false;
    name = TalvoMeasurementCalibrationNs::gEmptyCalibrationFormat;
    name.replace(QLatin1String("%1"), QString::number(id));
    return true;
}

bool TalvoMeasurement::GetCalibrationCoefficients(int id, QList<double>& coefficients)
{
    const auto* data = mMacro != nullptr && mMacro->GetPolyCal() != nullptr
        ? mMacro->GetPolyCal()->GetCalData(id)
        : nullptr;
    if (data == nullptr)
        return false;
    coefficients = data->Coefficients;
    return true;
}

bool TalvoMeasurement::GetCalibrationUnits(
    int id, ZData::UnitType::Enum& independentUnit, ZData::UnitType::Enum& dependentUnit)
{
    const auto* data = mMacro != nullptr && mMacro->GetPolyCal() != nullptr
        ? mMacro->GetPolyCal()->GetCalData(id)
        : nullptr;
    if (data == nullptr)
        return false;
    independentUnit = data->IndUnits;
    dependentUnit = data->DepUnits;
    return true;
}

bool TalvoMeasurement::GetCalibrationCreationTime(int id, QDateTime& created)
{
    const auto* data = mMacro != nullptr && mMacro->GetPolyCal() != nullptr
        ? mMacro->GetPolyCal()->GetCalData(id)
        : nullptr;
    if (data == nullptr)
        return false;
    created = data->DateTime;
    return true;
}

namespace TalvoMeasurementCalibrationNs {

void RaiseChanged(
    TalvoMeasurement* measurement, Drovek::PolynomialCalibrationChange::Enum kind, int first, int second)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr || !hub->PolynomialCalibrationChanged.HasDelegates())
        return;
    Drovek::PolynomialCalibrationChangedEventArgs args(measurement, kind, first, second);
    hub->PolynomialCalibrationChanged.Fire(*hub, args);
}

} // namespace TalvoMeasurementCalibrationNs

int TalvoMeasurement::AddExperimentCalibration(const QString& name, const QList<double>& coefficients,
    ZData::UnitType::Enum independentUnit, ZData::UnitType::Enum dependentUnit, const QDateTime& created,
    bool makeActive, int requestedID)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return 0;
    TalvoPolynomialOffsetCalibrationData* store = mMacro->GetPolyCal();
    TalvoPolynomialOffsetCalibrationData::CalData data;
    data.Name = name;
    data.Coefficients = coefficients;
    data.IndUnits = independentUnit;
    data.DepUnits = dependentUnit;
    data.DateTime = created;
    const int previous = store->GetActiveID();
    const int id = store->AddCalData(data, requestedID);
    if (makeActive)
        store->SetActiveCal(id);
    TalvoMeasurementCalibrationNs::RaiseChanged(
        this, Drovek::PolynomialCalibrationChange::Added, id, previous);
    return id;
}

bool TalvoMeasurement::ChooseInstrumentCalibration(int id)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return false;
    const int previous = mMacro->GetPolyCal()->GetActiveID();
    const bool chosen = mMacro->GetPolyCal()->SetActiveCal(id);
    TalvoMeasurementCalibrationNs::RaiseChanged(
        this, Drovek::PolynomialCalibrationChange::Chosen, id, previous);
    return chosen;
}

bool TalvoMeasurement::RenameInstrumentCalibration(int id, const QString& name)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr)
        return false;
    const auto* stored = mMacro->GetPolyCal()->GetCalData(id);
    if (stored == nullptr)
        return false;
    TalvoPolynomialOffsetCalibrationData::CalData data = *stored;
    data.Name = name;
    mMacro->GetPolyCal()->SetCalData(id, data);
    TalvoMeasurementCalibrationNs::RaiseChanged(this, Drovek::PolynomialCalibrationChange::Renamed, id, id);
    return true;
}

int TalvoMeasurement::DeleteInstrumentCalibration(int id)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr || id <= 3)
        return 0;
    mMacro->GetPolyCal()->RemoveCalData(id);
    TalvoMeasurementCalibrationNs::RaiseChanged(this, Drovek::PolynomialCalibrationChange::Deleted, id, id);
    return 1;
}

bool TalvoMeasurement::StoreInstrumentCalibration(int sourceID, int slot)
{
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr || mSensor == nullptr
        || mSensor->GetTalvoInterface() == nullptr)
        return false;
    if ((sourceID <= 3 && sourceID != -1) || slot > 3 || slot < 0)
        return false;
    TalvoPolynomialOffsetCalibrationData* store = mMacro->GetPolyCal();
    if (const auto* source = store->GetCalData(sourceID))
        store->SetCalData(slot, *source);
    else if (sourceID == -1)
        return false;
    else
        store->RemoveCalData(slot);
    TalvoMeasurementCalibrationNs::RaiseChanged(
        this, Drovek::PolynomialCalibrationChange::StoredInSlot, sourceID, slot);
    return StoreInstrumentCalibrationsToSensor();
}

bool TalvoMeasurement::StoreInstrumentCalibrationsToSensor()
{
    namespace Ns = TalvoMeasurementCalibrationNs;
    TalvoInterface* hardwareInterface = nullptr;
    int port = -1;
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr
        || !Ns::FirstPort(mSensor, hardwareInterface, port))
        return false;
    std::array<unsigned char, sCalibrationRecordSize> record {};
    Ns::Put<quint32>(record.data(), Ns::sRecordMagic);
    for (int slot = 0; slot < Ns::sSlotCount; ++slot) {
        const auto* data = mMacro->GetPolyCal()->GetCalData(slot);
        if (data == nullptr || data->Coefficients.size() > Ns::sMaxCoefficients)
            continue;
        unsigned char* at = record.data() + Ns::sSlotOffset + slot * Ns::sSlotSize;
        Ns::Put<quint16>(at, quint16(data->IndUnits));
        Ns::Put<quint16>(at + 2, quint16(data->DepUnits));
        Ns::Put<quint16>(at + 4, quint16(data->Coefficients.size()));
        for (int index = 0; index < data->Coefficients.size(); ++index)
            Ns::PutDouble(at + 8 + 8 * index, data->Coefficients[index]);
        Ns::Put<qint64>(at + 72, data->DateTime.isValid() ? data->DateTime.toMSecsSinceEpoch() : 0);
        const QString name = data->Name.left(Ns::sNameUnits);
        for (int index = 0; index < name.size(); ++index)
            Ns::Put<quint16>(at + 80 + 2 * index, name.at(index).unicode());
    }
    if (mSensor->GetSensorID() == 263)
        if (TalvoMeasurement* points = mSensor->FindMeasurement(4);
            points != nullptr && points->mMacro != nullptr)
            for (int index = 0; index < 4; ++index)
                Ns::PutDouble(record.data() + Ns::sPointsOffset + 8 * index, points->mMacro->GetParam(index));
    return hardwareInterface->WriteRawUserCalDataToSensor(port, sCalibrationRecordSize, record.data());
}

bool TalvoMeasurement::RetrieveInstrumentCalibrationsFromSensor()
{
    namespace Ns = TalvoMeasurementCalibrationNs;
    TalvoInterface* hardwareInterface = nullptr;
    int port = -1;
    if (mMacro == nullptr || mMacro->GetPolyCal() == nullptr
        || !Ns::FirstPort(mSensor, hardwareInterface, port))
        return false;
    std::array<unsigned char, sCalibrationRecordSize> record {};
    const bool read
        = hardwareInterface->ReadRawUserCalDataFromSensor(port, sCalibrationRecordSize, record.data());
    if (!read || Ns::Get<quint16>(record.data()) != quint16(Ns::sRecordMagic & 0xFFFF))
        return read;
    for (int slot = 0; slot < Ns::sSlotCount; ++slot) {
        const unsigned char* at = record.data() + Ns::sSlotOffset + slot * Ns::sSlotSize;
        const int count = Ns::Get<quint16>(at + 4);
        if (count < 1 || count > Ns::sMaxCoefficients)
            continue;
        TalvoPolynomialOffsetCalibrationData::CalData data;
        data.IndUnits = ZData::UnitType::Enum(Ns::Get<quint16>(at));
        data.DepUnits = ZData::UnitType::Enum(Ns::Get<quint16>(at + 2));
        for (int index = 0; index < count; ++index)
            data.Coefficients.append(Ns::GetDouble(at + 8 + 8 * index));
        data.DateTime = QDateTime::fromMSecsSinceEpoch(Ns::Get<qint64>(at + 72), Qt::UTC);
        for (int index = 0; index < Ns::sNameUnits; ++index) {
            const quint16 unit = Ns::Get<quint16>(at + 80 + 2 * index);
            if (unit == 0)
                break;
            data.Name.append(QChar(unit));
        }
        mMacro->GetPolyCal()->SetCalData(slot, data);
    }
    if (mSensor->GetSensorID() == 263)
        if (TalvoMeasurement* points = mSensor->FindMeasurement(4);
            points != nullptr && points->mMacro != nullptr)
            for (int index = 0; index < 4; ++index)
                points->mMacro->SetParam(index, Ns::GetDouble(record.data() + Ns::sPointsOffset + 8 * index));
    return read;
}

void TalvoMeasurement::SetGenericMeasurementType(
    ZData::GenericMeasurementType::Enum type, const QString& customTypeName)
{
    mGenericMeasurementType = type;
    mCustomTypeName = customTypeName;
}

bool TalvoMeasurement::HasSelectedInputCalibration()
{
    const auto* select = dynamic_cast<TalvoMacroSelect*>(mMacro);
    return select != nullptr && select->GetSelected() != nullptr;
}

Drovek::ICalibration* TalvoMeasurement::GetSelectedInputCalibration()
{
    const auto* select = dynamic_cast<TalvoMacroSelect*>(mMacro);
    if (select == nullptr || select->GetSelected() == nullptr)
        return nullptr;
    return select->GetSelected()->GetMeasurement();
}

QString TalvoMeasurement::GetSelectedInputRangeString()
{
    const auto* select = dynamic_cast<TalvoMacroSelect*>(mMacro);
    if (select == nullptr || mSensor == nullptr)
        return {};
    for (TalvoMeasurement* measurement : mSensor->TalvoMeasurements())
        if (dynamic_cast<TalvoMacroConstant*>(measurement->GetMacro()) != nullptr) {
            QStringList names;
            QVector<double> values;
            bool hasCustom = false;
            measurement->GetConstantValues(names, values, hasCustom);
            return select->GetIndex() >= 0 && select->GetIndex() < names.size() ? names[select->GetIndex()]
                                                                                : QString();
        }
    return {};
}
