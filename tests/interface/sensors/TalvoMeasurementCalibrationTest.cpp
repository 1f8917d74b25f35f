#include "interfaces/InterfaceTestLibrary.h"

#include "interface/api/HardwareEventArgs.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace TalvoMeasurementCalibrationTestNs {

// Sensors added to the interface test library: a rotary sensor (23013), a
// probe whose measurement 1 takes polynomial calibrations over the
// temperature of measurement 2 (5200), and a ranged sensor whose reading
// selects one of two inputs (5300).
const char* const kSensors = R"(
  <Sensor ID="23013" Tag="Rotary" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Raw" Type="RawDigital" DataSize="4" Internal="1"/>
    <Measurement ID="11" NameTag="Angle" Type="LinearConv" Inputs="0" Params="1,0" Visible="1"/>
    <Measurement ID="7" NameTag="Position" Type="LinearConv" Inputs="0" Params="1,0" Visible="1"/>
  </Sensor>
  <Sensor ID="5200" Tag="Probe" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Raw" Type="RawDigital" DataSize="2" Internal="1"/>
    <Measurement ID="1" NameTag="Potential" Type="UserCal" Inputs="0" Params="0,0,1,1,0,0,1,1" CalFlags="0,1,0,1" UserCalType="Polynomial:2" CanChangeSign="1" Visible="1"/>
    <Measurement ID="2" NameTag="Temperature" Type="Constant" Value="20" Minimum="0" Maximum="100" Visible="1"/>
  </Sensor>
  <Sensor ID="5300" Tag="Ranged" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Low" Type="RawDigital" DataSize="2" Internal="1"/>
    <Measurement ID="1" NameTag="High" Type="RawDigital" DataSize="2" Internal="1"/>
    <Measurement ID="2" NameTag="Reading" Type="Select" Inputs="0,1" Visible="1"/>
  </Sensor>
)";

class CalibrationHubTest : public InterfaceHubTest
{
protected:
    void SetUp() override
    {
        QByteArray library(InterfaceTestLibraryNs::kLibrary);
        library.replace("<Sensors>", QByteArray("<Sensors>") + kSensors);
        DatasheetManagerTestAccess::Reset();
        mFolder.WriteLibrary(library);
        mFolder.WriteStrings(QStringLiteral("enu"), InterfaceTestLibraryNs::kStrings);
        DatasheetManager::instance()->SummarizeSensors();
        mScope = std::make_unique<HubTestScope>();
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::Kestrom, &SimulatedInterface::Make);
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::KestromDigital, nullptr);
        mWired = Add(4);
        ASSERT_NE(mWired, nullptr);
    }

    TalvoSensor* Plug(int port, int sensorID)
    {
        EXPECT_TRUE(mWired->Plug(port, sensorID));
        return mWired->GetChannel(port)->GetTalvoSensor();
    }

    SimulatedInterface* mWired = nullptr;
};

QList<double> Coefficients(int count)
{
    QList<double> coefficients;
    for (int index = 0; index < count; ++index)
        coefficients.append(index + 0.5);
    return coefficients;
}

} // namespace TalvoMeasurementCalibrationTestNs

using TalvoMeasurementCalibrationTestNs::CalibrationHubTest;
using TalvoMeasurementCalibrationTestNs::Coefficients;

TEST_F(CalibrationHubTest, RotarySettingsReachTheMacros)
{
    TalvoSensor* rotary = Plug(0, 23013);
    ASSERT_NE(rotary, nullptr);
    EXPECT_TRUE(rotary->HasResolution());
    EXPECT_EQ(rotary->GetResolution(), 360);
    EXPECT_TRUE(rotary->HasLinearScale());
    // Placing the sensor sets the default distance of 0.15 per rotation.
    EXPECT_DOUBLE_EQ(rotary->FindMeasurement(7)->GetMacro()->GetParam(0), 0.15 / 360.0);
    EXPECT_EQ(rotary->GetCurrentLinearScaleType(), 3);

    rotary->SetResolution(720);
    EXPECT_DOUBLE_EQ(rotary->FindMeasurement(11)->GetMacro()->GetParam(0), 0.5);
    rotary->SetRotationDistance(0.09);
    EXPECT_DOUBLE_EQ(rotary->FindMeasurement(7)->GetMacro()->GetParam(0), 0.00025);
    EXPECT_EQ(rotary->GetCurrentLinearScaleType(), 2);
    rotary->SetRotationDistance(0.1);
    EXPECT_EQ(rotary->GetCurrentLinearScaleType(), 5);

    // Other sensors ignore both settings.
    TalvoSensor* probe = Plug(1, 5000);
    ASSERT_NE(probe, nullptr);
    probe->SetResolution(720);
    probe->SetRotationDistance(0.09);
    EXPECT_EQ(probe->GetResolution(), 0);
    EXPECT_EQ(probe->GetRotationDistance(), 0.0);
    EXPECT_EQ(probe->GetCurrentLinearScaleType(), 5);
}

TEST_F(CalibrationHubTest, TheSensorChoosesTheSelectedInputAndItsCalibration)
{
    TalvoSensor* ranged = Plug(0, 5300);
    ASSERT_NE(ranged, nullptr);
    TalvoMeasurement* reading = ranged->FindMeasurement(2);
    EXPECT_FALSE(reading->HasSelectedInputCalibration());
    EXPECT_TRUE(ranged->SetSelectMacroInput(1));
    EXPECT_TRUE(reading->HasSelectedInputCalibration());
    EXPECT_EQ(reading->GetSelectedInputCalibration(), ranged->FindMeasurement(1));
    TalvoSensor* probe = Plug(1, 5000);
    EXPECT_FALSE(probe->SetSelectMacroInput(0));
}

TEST_F(CalibrationHubTest, TwoPointCalibrationsAreSetAndRestored)
{
    TalvoSensor* probe = Plug(0, 5200);
    ASSERT_NE(probe, nullptr);
    TalvoMeasurement* potential = probe->FindMeasurement(1);
    ASSERT_EQ(potential->GetCalibration(), potential);
    // A user calibration with a polynomial store.
    EXPECT_EQ(potential->GetSupportedCalibrationFlags(), 0x30u);
    EXPECT_EQ(potential->GetPreferredCalibrationType(), 1);
    ASSERT_TRUE(potential->SetCalibrationPoint1(0, 1));
    ASSERT_TRUE(potential->SetCalibrationPoint2(10, 21));
    double raw = 0;
    double value = 0;
    ASSERT_TRUE(potential->GetCalibrationPoint2(raw, value));
    EXPECT_EQ(raw, 10.0);
    EXPECT_EQ(value, 21.0);
    double r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(potential->GetStandardCalibrationPoints(r1, c1, r2, c2));
    EXPECT_EQ(r2, 1.0);
    EXPECT_TRUE(potential->RestoreFactoryDefault());
    ASSERT_TRUE(potential->GetCalibrationPoint2(raw, value));
    EXPECT_EQ(raw, 1.0);
    EXPECT_EQ(value, 1.0);
    // The interface is in no calibration-storing group.
    EXPECT_FALSE(potential->CanStoreCalibration());

    TalvoSensor* factory = Plug(1, 5000);
    EXPECT_EQ(factory->FindMeasurement(1)->GetSupportedCalibrationFlags(), 8u);
    EXPECT_EQ(factory->FindMeasurement(0)->GetCalibration(), nullptr);
}

TEST_F(CalibrationHubTest, InstrumentSlotsTravelThroughTheSensorRecord)
{
    TalvoSensor* probe = Plug(1, 5200);
    ASSERT_NE(probe, nullptr);
    TalvoMeasurement* potential = probe->FindMeasurement(1);
    LvTest::ZEventJournal<QString> events;
    events.Watch(
        Hub().PolynomialCalibrationChanged, [](auto&, Drovek::PolynomialCalibrationChangedEventArgs& args) {
            return QStringLiteral("%1:%2:%3").arg(int(args.mKind)).arg(args.mFirstID).arg(args.mSecondID);
        });
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const int lake = potential->AddExperimentCalibration(QStringLiteral("Lake"), { 1.0, 2.0 },
        ZData::UnitType::Enum(0), ZData::UnitType::Enum(0), created, true, -1);
    EXPECT_EQ(lake, 10);
    EXPECT_EQ(potential->GetCurrentInstrumentCalibration(), 10);
    const int longName = potential->AddExperimentCalibration(QStringLiteral("A name of twenty chr"),
        Coefficients(3), ZData::UnitType::Enum(0), ZData::UnitType::Enum(0), created, false, -1);
    const int tooLong = potential->AddExperimentCalibration(QStringLiteral("Nine"), Coefficients(9),
        ZData::UnitType::Enum(0), ZData::UnitType::Enum(0), created, false, 20);
    EXPECT_EQ(tooLong, 20);

    ASSERT_TRUE(potential->StoreInstrumentCalibration(lake, 0));
    ASSERT_TRUE(potential->StoreInstrumentCalibration(longName, 1));
    ASSERT_TRUE(potential->StoreInstrumentCalibration(tooLong, 2));
    const QByteArray record = mWired->mUserCal.value(1);
    ASSERT_EQ(record.size(), 488);
    EXPECT_EQ(qFromLittleEndian<quint32>(record.constData()), 0x01E874C5u);
    const char* slot0 = record.constData() + 8;
    EXPECT_EQ(qFromLittleEndian<quint16>(slot0 + 4), 2);
    EXPECT_EQ(qFromLittleEndian<qint64>(slot0 + 72), 1700000000123);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(slot0 + 80), 4), QStringLiteral("Lake"));
    // Nine coefficients are never applied: the slot stays empty.
    EXPECT_EQ(qFromLittleEndian<quint16>(record.constData() + 8 + 2 * 112 + 4), 0);

    // Refusals: an instrument slot as source, -1 without calibration; an
    // experiment calibration that is gone empties the slot.
    const int writes = mWired->mUserCalWrites;
    EXPECT_FALSE(potential->StoreInstrumentCalibration(2, 3));
    EXPECT_FALSE(potential->StoreInstrumentCalibration(-1, 0));
    EXPECT_EQ(mWired->mUserCalWrites, writes);
    EXPECT_EQ(potential->DeleteInstrumentCalibration(2), 0);
    EXPECT_EQ(potential->DeleteInstrumentCalibration(12), 1);

    // A fresh sensor on the same port reads the slots back.
    auto* store = potential->GetMacro()->GetPolyCal();
    store->ClearAllCals();
    ASSERT_TRUE(potential->RetrieveInstrumentCalibrationsFromSensor());
    QList<double> coefficients;
    ASSERT_TRUE(potential->GetCalibrationCoefficients(0, coefficients));
    EXPECT_EQ(coefficients, QList<double>({ 1.0, 2.0 }));
    QString name;
    ASSERT_TRUE(potential->GetCalibrationName(1, name));
    EXPECT_EQ(name, QStringLiteral("A name of twenty"));
    QDateTime read;
    ASSERT_TRUE(potential->GetCalibrationCreationTime(0, read));
    EXPECT_EQ(read, created);
    ASSERT_TRUE(potential->GetCalibrationName(2, name));
    EXPECT_EQ(name, QStringLiteral("Calibration 2"));
    QList<int> ids;
    EXPECT_EQ(potential->EnumerateInstrumentCalibrations(ids), 4);

    // A record that is not ours changes nothing.
    store->ClearAllCals();
    QByteArray foreign = mWired->mUserCal.value(1);
    foreign[0] = 0;
    mWired->mUserCal[1] = foreign;
    EXPECT_TRUE(potential->RetrieveInstrumentCalibrationsFromSensor());
    EXPECT_FALSE(potential->GetCalibrationCoefficients(0, coefficients));

    EXPECT_EQ(events.Entries(),
        QList<QString>({ "0:10:0", "0:11:10", "0:20:10", "5:10:0", "5:11:1", "5:20:2", "1:12:12" }));
}

TEST_F(CalibrationHubTest, MeasurementSettingsAndExperimentCalibrationsAreSavedAndOpened)
{
    TalvoSensor* probe = Plug(0, 5200);
    ASSERT_NE(probe, nullptr);
    TalvoMeasurement* potential = probe->FindMeasurement(1);
    potential->AddExperimentCalibration(QStringLiteral("Lake"), { 1.0, 2.0 }, ZData::UnitType::Enum(0),
        ZData::UnitType::Enum(0), QDateTime(), true, 10);
    potential->GetMacro()->SetChangeSign(true);
    probe->FindMeasurement(2)->SetConstantValue(150);
    EXPECT_EQ(probe->FindMeasurement(2)->GetConstantValue(), 100.0);
    probe->FindMeasurement(2)->SetConstantValue(35);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    document.appendChild(element);
    ASSERT_TRUE(probe->Save(element));
    const QDomElement saved = element.firstChildElement(QStringLiteral("Measurement")).nextSiblingElement();
    EXPECT_EQ(saved.attribute(QStringLiteral("ID")), QStringLiteral("1"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ChangeSign")), QStringLiteral("TRUE"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ActivePolynomialCalID")), QStringLiteral("10"));
    EXPECT_EQ(
        saved.firstChildElement(QStringLiteral("PolynomialCal")).attribute(QStringLiteral("Coefficients")),
        QStringLiteral("1,2"));

    TalvoSensor* reopened = Plug(1, 5200);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->Open(element));
    TalvoMeasurement* again = reopened->FindMeasurement(1);
    EXPECT_EQ(again->GetEUID(), potential->GetEUID());
    EXPECT_TRUE(again->GetMacro()->GetChangeSign());
    EXPECT_EQ(again->GetCurrentInstrumentCalibration(), 10);
    EXPECT_EQ(reopened->FindMeasurement(2)->GetConstantValue(), 35.0);
}

TEST(TalvoPolynomialOffsetCalibrationData, UnusableSavedCalibrationsAreReportedAndSkipped)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(R"(
<Measurement ID="1">
  <PolynomialCal ID="10" Name="Good" Coefficients="1,2.5,"/>
  <PolynomialCal ID="11" Name="NaN" Coefficients="1,nan"/>
  <PolynomialCal ID="12" Name="Infinite" Coefficients="inf,1"/>
  <PolynomialCal ID="13" Name="Absurd" Coefficients="1,2,3,4,5,6,7,8,9,10,11,12"/>
  <PolynomialCal ID="14" Name="Text" Coefficients="1,two"/>
  <PolynomialCal Name="No ID" Coefficients="1"/>
</Measurement>)")));
    TalvoPolynomialOffsetCalibrationData store;
    QStringList problems;
    QDomElement element = document.documentElement();
    EXPECT_TRUE(store.OpenCals(element, &problems));
    EXPECT_EQ(problems.size(), 5) << problems.join("; ").toStdString();
    EXPECT_EQ(store.GetCalIDs(0), QList<int>({ 10 }));
    EXPECT_EQ(store.GetCalData(10)->Coefficients, QList<double>({ 1.0, 2.5 }));

    // Saved back: at most eight coefficients, IDs below 5 never.
    TalvoPolynomialOffsetCalibrationData::CalData slot;
    slot.Coefficients = { 1.0 };
    store.SetCalData(4, slot);
    TalvoPolynomialOffsetCalibrationData::CalData nine;
    nine.Coefficients = Coefficients(9);
    store.SetCalData(15, nine);
    QDomElement out = document.createElement(QStringLiteral("Measurement"));
    store.SaveCals(out);
    QStringList written;
    for (QDomElement child = out.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        written.append(child.attribute(QStringLiteral("ID")));
    EXPECT_EQ(written, QStringList({ "10", "15" }));
    EXPECT_EQ(out.lastChildElement().attribute(QStringLiteral("Coefficients")).split(',').size(), 9);
    TalvoPolynomialOffsetCalibrationData reread;
    reread.OpenCals(out);
    ASSERT_NE(reread.GetCalData(15), nullptr);
    EXPECT_EQ(reread.GetCalData(15)->Coefficients.size(), 8);
}
