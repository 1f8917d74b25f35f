#include "interface/macros/TalvoMeasurementMacro.h"

#include "interface/ZInterfaceLog.h"
#include "interface/interfaces/DigitalEventDetector.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/macros/TalvoCalibrationData.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomElement>
#include <QStringList>

#include <cstring>

namespace TalvoMeasurementMacroNs {

QStringList SplitList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

int SensorIDOf(const TalvoMeasurement* measurement)
{
    if (measurement == nullptr || measurement->GetTalvoSensor() == nullptr)
        return -1;
    return measurement->GetTalvoSensor()->GetSensorID();
}

TalvoMeasurementMacro* MakeKind(const QDomElement& element, const QString& type,
    TalvoMeasurement* measurement, int& rawSize, int& typeCode)
{
    rawSize = 0;
    typeCode = 4;
    if (type == QLatin1String("Direct")) {
        rawSize = 4;
        typeCode = 0;
        return new TalvoMacroDirect4;
    }
    if (type == QLatin1String("RawAnalog")) {
        typeCode = 1;
        rawSize = element.attribute(QStringLiteral("DataSize")).toInt();
        switch (rawSize) {
        case 1:
            return new TalvoMacroRawAnalog1;
        case 2:
            return new TalvoMacroRawAnalog2;
        case 4:
            return new TalvoMacroRawAnalog4;
        default:
            return new TalvoMacroNone;
        }
    }
    if (type == QLatin1String("RawDigital")) {
        typeCode = 2;
        const int size = element.attribute(QStringLiteral("DataSize")).toInt();
        const bool twosComp = element.attribute(QStringLiteral("TwosComp")).toInt() != 0;
        rawSize = size;
        switch (size) {
        case 0:
            return new TalvoMacroRawDigital0;
        case 1:
            return new TalvoMacroRawDigital1;
        case 2:
            if (twosComp)
                return new TalvoMacroRaw2sComp2;
            return new TalvoMacroRawDigital2;
        case 4:
            return new TalvoMacroRawDigital4;
        case 5:
            rawSize = 4;
            return new TalvoMacroRawFloat4;
        case 8:
            return new TalvoMacroRawFloat8;
        default:
            return new TalvoMacroNone;
        }
    }
    if (type == QLatin1String("UserCal")) {
        typeCode = 7;
        auto* macro = new TalvoMacroSimpleCal(false);
        const QStringList flags = SplitList(element.attribute(QStringLiteral("CalFlags")));
        if (flags.size() == 4)
            macro->SetCalFlags(
                flags[0].toInt() != 0, flags[1].toInt() != 0, flags[2].toInt() != 0, flags[3].toInt() != 0);
        const int sensorID = SensorIDOf(measurement);
        if (sensorID == 207 || sensorID == 21013)
            macro->SetOneSampleDelay(true);
        return macro;
    }
    if (type == QLatin1String("FactoryCal")) {
        typeCode = 3;
        return new TalvoMacroSimpleCal(true);
    }
    if (type == QLatin1String("LinearConv"))
        return new TalvoMacroLinearConv;
    if (type == QLatin1String("Constant")) {
        auto* macro = new TalvoMacroConstant;
        macro->SetValue(element.attribute(QStringLiteral("Value")).toDouble());
        return macro;
    }
    if (type == QLatin1String("Rate"))
        return new TalvoMacroRate;
    if (type == QLatin1String("USoundPos"))
        return new TalvoMacroUSoundPos;
    if (type == QLatin1String("RotaryPos")) {
        const int sensorID = SensorIDOf(measurement);
        return new TalvoMacroRotaryPos(sensorID == 207 || sensorID == 21013 || sensorID == 2050);
    }
    if (type == QLatin1String("Derivative")) {
        if (element.attribute(QStringLiteral("Visible"), QStringLiteral("1")).toInt() == 0)
            return new TalvoMacroNone;
        auto* macro = new TalvoMacroDerivative;
        if (element.attribute(QStringLiteral("MeasType")).contains(QLatin1String("Acceleration")))
            macro->SetSecondOrder();
        return macro;
    }
    if (type == QLatin1String("Absorbance"))
        return new TalvoMacroAbsorbance;
    if (type == QLatin1String("Temperature")) {
        auto* macro = new TalvoMacroTemperature;
        const QStringList params = SplitList(element.attribute(QStringLiteral("Params")));
        macro->SetFullScale(params.isEmpty() ? 0.0 : params.first().toDouble());
        return macro;
    }
    if (type == QLatin1String("KVTemperature"))
        return new TalvoMacroKVTemperature;
    if (type == QLatin1String("Period"))
        return new TalvoMacroPeriod;
    if (type == QLatin1String("TwoInputCombo")) {
        typeCode = 8;
        return new TalvoMacro2InCombo;
    }
    if (type == QLatin1String("TwoInputVector")) {
        typeCode = 8;
        return new TalvoMacro2InVector;
    }
    if (type == QLatin1String("ThreeInputVector")) {
        typeCode = 8;
        return new TalvoMacro3InVector;
    }
    if (type == QLatin1String("CustomTimer"))
        return new TalvoMacroCustomTimer(measurement);
    if (type == QLatin1String("Select"))
        return new TalvoMacroSelect;
    qCDebug(lcInterface, "Unrecognized measurement type '%s'", qUtf8Printable(type));
    return new TalvoMacroNone;
}

} // namespace TalvoMeasurementMacroNs

TalvoMeasurementMacro::TalvoMeasurementMacro() = default;

TalvoMeasurementMacro::~TalvoMeasurementMacro()
{
    delete mCalibration;
    delete mPolyCal;
}

TalvoMeasurementMacro* TalvoMeasurementMacro::BuildMacroFromDatasheet(
    QDomElement& element, TalvoMeasurement* measurement)
{
    const QString type = element.attribute(QStringLiteral("Type"));
    const QString equation = element.attribute(QStringLiteral("Equation"));
    const QString timerTest = element.attribute(QStringLiteral("TimerTest"));
    if (!equation.isEmpty() || !timerTest.isEmpty()) {
        auto* macro = new TalvoMeasurementMacro;
        macro->mMeasurement = measurement;
        if (!equation.isEmpty())
            macro->BuildFromEquation(equation);
        if (!timerTest.isEmpty())
            macro->BuildFromTimerTest(timerTest);
        return macro;
    }
    int rawSize = 0;
    int typeCode = 4;
    TalvoMeasurementMacro* macro
        = TalvoMeasurementMacroNs::MakeKind(element, type, measurement, rawSize, typeCode);
    macro->mKestromMeasType = typeCode;
    macro->mRawDataSize = rawSize;
    macro->mMeasurement = measurement;
    for (const QString& part :
        TalvoMeasurementMacroNs::SplitList(element.attribute(QStringLiteral("Inputs"))))
        macro->mInputIDs.append(part.toInt());
    const QStringList params
        = TalvoMeasurementMacroNs::SplitList(element.attribute(QStringLiteral("Params")));
    for (int index = 0; index < params.size() && index < 16; ++index)
        macro->mParams[size_t(index)] = params[index].toDouble();
    const QStringList limits
        = TalvoMeasurementMacroNs::SplitList(element.attribute(QStringLiteral("Limits")));
    if (limits.size() >= 2) {
        macro->mHasLimits = true;
        macro->mLowLimit = limits[0].toDouble();
        macro->mHighLimit = limits[1].toDouble();
    }
    return macro;
}

// A new run restarts the timing tests and binds them to the ports again.
void TalvoMeasurementMacro::ResetMacro()
{
    if (mEventDetector == nullptr)
        return;
    mEventDetector->Restart();
    mEventDetector->ResolveChannels(false);
}

void TalvoMeasurementMacro::CalcProc()
{
    mValid = false;
    const DigitalEventRecord* record = TalvoMacroPass::curDigitalEvent;
    if (mEventDetector == nullptr || record == nullptr || !mEventDetector->TestEvent(*record))
        return;
    mPoint = ZPointEx<double>(mEventDetector->GetEventTime(), mEventDetector->GetResultValue());
    mValid = true;
}

void TalvoMeasurementMacro::SetHasRegularTimeInterval(bool regular)
{
    mIrregularInterval = !regular;
}

bool TalvoMeasurementMacro::AllInputsHaveRegularTimeInterval() const
{
    for (const TalvoMeasurementMacro* input : mInputs)
        if (input != this && (input == nullptr || !input->HasRegularTimeInterval()))
            return false;
    return true;
}

bool TalvoMeasurementMacro::AllInputsHaveFirstValueOnTimeInterval() const
{
    for (const TalvoMeasurementMacro* input : mInputs)
        if (input != this && (input == nullptr || !input->IsFirstValueOnInterval()))
            return false;
    return true;
}

bool TalvoMeasurementMacro::HasRegularTimeInterval() const
{
    return !mIrregularInterval && AllInputsHaveRegularTimeInterval();
}

bool TalvoMeasurementMacro::IsFirstValueOnInterval() const
{
    return AllInputsHaveFirstValueOnTimeInterval();
}

bool TalvoMeasurementMacro::BuildFromEquation(const QString& text)
{
    qCDebug(lcInterface, "Failed to parse macro equation '%s'", qUtf8Printable(text));
    return false;
}

bool TalvoMeasurementMacro::BuildFromTimerTest(const QString& text)
{
    mEventDetector = std::make_unique<DigitalEventDetector>();
    mEventDetector->SetMeasurement(mMeasurement);
    return mEventDetector->SetTests(text);
}

bool TalvoMeasurementMacro::RestoreConstant(QDomElement& element)
{
    if (element.attribute(QStringLiteral("Type")) != QLatin1String("Constant"))
        return false;
    mPoint.setY(element.attribute(QStringLiteral("Value")).toDouble());
    return true;
}

TalvoMeasurement* TalvoMeasurementMacro::GetRootMeasurement(double* scale, double* offset) const
{
    double s = 1.0;
    double o = 0.0;
    const TalvoMeasurementMacro* current = this;
    // The chain ends at a macro without inputs; a cycle cannot be longer
    // than the sensor's macros, so a bound keeps a bad datasheet from hanging.
    for (int steps = 0; current != nullptr && !current->mInputs.isEmpty(); ++steps) {
        if (steps > 1000)
            return nullptr;
        double m = 1.0;
        double b = 0.0;
        if (dynamic_cast<const TalvoMacroSimpleCal*>(current) != nullptr) {
            const double x1 = current->mParams[0];
            const double y1 = current->mParams[1];
            const double x2 = current->mParams[2];
            const double y2 = current->mParams[3];
            m = (y2 - y1) / (x2 - x1);
            b = y1 - x1 * m;
        } else if (dynamic_cast<const TalvoMacroLinearConv*>(current) != nullptr) {
            m = current->mParams[0];
            b = current->mParams[1];
        } else if (const auto* select = dynamic_cast<const TalvoMacroSelect*>(current)) {
            if (select->GetSelected() == nullptr)
                return nullptr;
            current = select->GetSelected();
            continue;
        } else {
            return nullptr;
        }
        // Invert value = m × input + b on the whole map so far: a chain of
        // several linear steps composes exactly.
        o = (o - b) / m;
        s = s / m;
        current = current->mInputs.first();
    }
    if (current == nullptr)
        return nullptr;
    if (scale != nullptr)
        *scale = s;
    if (offset != nullptr)
        *offset = o;
    return current->mMeasurement;
}

void TalvoMeasurementMacro::SetCalibration(TalvoCalibrationData* calibration)
{
    if (calibration != mCalibration)
        delete mCalibration;
    mCalibration = calibration;
}

void TalvoMeasurementMacro::SetPolyCal(TalvoPolynomialOffsetCalibrationData* polyCal)
{
    if (polyCal != mPolyCal)
        delete mPolyCal;
    mPolyCal = polyCal;
}

bool TalvoMeasurementMacro::SetSmoothing(int length)
{
    if (length > 1)
        mSmoothingBuffer.resize(length);
    else
        mSmoothingBuffer.clear();
    return true;
}

void TalvoMeasurementMacro::SetDataQueueSize(int size, bool fastMode)
{
    mDataQueue.SetSize(size);
    mDataQueue.SetFastQueueMode(fastMode);
}

void TalvoMeasurementMacro::SetComplementarySensorSampleInterval(double) { }

void TalvoMeasurementMacro::DoCalc()
{
    CalcProc();
    double value = mPoint.y();
    if (mChangeSign)
        value = -value;
    if (mValid) {
        if (mCalibration != nullptr)
            value = value * mCalibration->mSlope + mCalibration->mOffset;
        if (mPolyCal != nullptr && mPolyCal->GetIndependentMacro() != nullptr)
            value = mPolyCal->DoCal(value, mPolyCal->GetIndependentMacro()->mPoint.y());
    }
    value = mChangeSign ? value + mZeroOffset : value - mZeroOffset;
    mPoint.setY(value);

    const int windowLength = mSmoothingBuffer.size();
    if (mValid && !TalvoMacroPass::discardData && windowLength >= 2) {
        mSmoothingBuffer[mSmoothingCount % windowLength] = mPoint;
        ++mSmoothingCount;
        if (mSmoothingCount < windowLength) {
            mValid = false;
            return;
        }
        // Past 2^31 points the count would wrap; keep it in the window's
        // cycle instead (same slot sequence).
        if (mSmoothingCount >= (1 << 30))
            mSmoothingCount = windowLength + mSmoothingCount % windowLength;
        double timeSum = 0.0;
        double valueSum = 0.0;
        for (const ZPointEx<double>& point : qAsConst(mSmoothingBuffer)) {
            timeSum += point.x();
            valueSum += point.y();
        }
        mPoint = ZPointEx<double>(timeSum / windowLength, valueSum / windowLength);
    }
    if (mHasLimits) {
        double limited = mPoint.y();
        if (mLowLimit > limited)
            limited = mLowLimit;
        if (limited > mHighLimit)
            limited = mHighLimit;
        mPoint.setY(limited);
    }
    if (mValid && !TalvoMacroPass::discardData && mMeasurement != nullptr && !mMeasurement->IsInternal())
        mDataQueue.AddData(mPoint);
}
