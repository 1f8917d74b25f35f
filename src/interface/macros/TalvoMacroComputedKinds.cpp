#include "base/numeric/ZDoubleHelper.h"
#include "interface/ZInterfaceLog.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <algorithm>
#include <cmath>

namespace TalvoMacroComputedKindsNs {

// Takes the validity of every input in order, stopping at the first invalid
// one; a kind with fewer inputs than it reads yields nothing.
bool InputsValid(const QVector<TalvoMeasurementMacro*>& inputs, int needed)
{
    if (inputs.size() < needed)
        return false;
    for (int index = 0; index < needed; ++index)
        if (inputs[index] == nullptr || !inputs[index]->IsValid())
            return false;
    return true;
}

} // namespace TalvoMacroComputedKindsNs

void TalvoMacroRate::ResetMacro()
{
    mGateTime = 0.0;
    mCountSum = 0.0;
    mLowCount = false;
}

void TalvoMacroRate::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    const double period = TalvoMacroPass::curSamplePeriod;
    const double count = mInputs[0]->GetPoint().y();
    mGateTime += period;
    mCountSum += count;
    if (count < 3)
        mLowCount = true;
    if (mParams[0] > mGateTime) {
        mValid = false;
        return;
    }
    mPoint.setX(mInputs[0]->GetPoint().x());
    if (mLowCount) {
        mPoint.setY(0.0);
        mLowCount = false;
    } else {
        mPoint.setY(1.0 / (mCountSum * period * period / mParams[0] / mParams[1]));
    }
    mGateTime = 0.0;
    mCountSum = 0.0;
}

void TalvoMacroUSoundPos::ResetMacro()
{
    mHasPrevPoint = false;
}

bool TalvoMacroUSoundPos::HasRegularTimeInterval() const
{
    return mAveraging && AllInputsHaveRegularTimeInterval();
}

bool TalvoMacroUSoundPos::IsFirstValueOnInterval() const
{
    return mAveraging && AllInputsHaveFirstValueOnTimeInterval();
}

void TalvoMacroUSoundPos::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    const double speed = mParams[0];
    const double t = mInputs[0]->GetPoint().x();
    const double echo = mInputs[0]->GetPoint().y();
    const double period = TalvoMacroPass::curSamplePeriod;
    if (!mAveraging || mOneShotMode) {
        mPoint = ZPointEx<double>(t + echo / 2000000.0, echo * speed / 2000000.0);
        return;
    }
    if (period >= 0.5) {
        mPoint = ZPointEx<double>(t, echo * speed / 2000000.0);
        return;
    }
    if (!mHasPrevPoint) {
        mPrevPoint = ZPointEx<double>(t, echo);
        mHasPrevPoint = true;
        mValid = false;
        return;
    }
    const double held = mPrevPoint.y() / 1000000.0;
    const double latest = echo / 1000000.0;
    const double value = (1.0 - (latest - held) / (2.0 * period + latest - held)) * (0.5 * held * speed);
    mPoint = ZPointEx<double>(mPrevPoint.x(), value);
    mPrevPoint = ZPointEx<double>(t, echo);
}

void TalvoMacroRotaryPos::ResetMacro()
{
    mSeenFirstCount = false;
    if (mZeroOnStart)
        mPosition = 0.0;
}

void TalvoMacroRotaryPos::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    const double count = mInputs[0]->GetPoint().y();
    if (mEventDriven && !mOneShotMode) {
        if (count == 0.0 && mSeenFirstCount) {
            mValid = false;
            return;
        }
        mSeenFirstCount = true;
    }
    mPosition += count * mParams[0] / mParams[1];
    mPoint = ZPointEx<double>(mInputs[0]->GetPoint().x(), mPosition);
}

ZDerivativeAlgorithm::Enum GetZDAlgorithm(int algorithm)
{
    switch (algorithm) {
    case 1:
        return ZDerivativeAlgorithm::SavitskyGolay;
    case 2:
        return ZDerivativeAlgorithm::Duvazud;
    case 3:
        return ZDerivativeAlgorithm::Legacy;
    case 4:
        return ZDerivativeAlgorithm::CalculatorLegacy;
    default:
        return ZDerivativeAlgorithm::Averaging;
    }
}

TalvoMacroDerivative::TalvoMacroDerivative()
{
    mCalculator.SetDerivativeSpan(3);
    mCalculator.SetDerivativeAlgorithm(ZDerivativeAlgorithm::Legacy);
    mCalculator.SetEnablePrefill(true);
}

double TalvoMacroDerivative::GetSensorSampleRate() const
{
    if (mMeasurement == nullptr || mMeasurement->GetTalvoSensor() == nullptr)
        return 50.0;
    const double period = mMeasurement->GetTalvoSensor()->GetSamplePeriod(true);
    return period == 0.0 ? 50.0 : 1.0 / period;
}

int TalvoMacroDerivative::GetDynamicSpan(double rate, bool wide) const
{
    constexpr double tolerance = 2.220446049250313e-16;
    if (ZDoubleHelper::Compare(rate, 500.0, tolerance) >= 0)
        return wide ? 13 : 9;
    if (ZDoubleHelper::Compare(rate, 250.0, tolerance) >= 0)
        return wide ? 11 : 9;
    if (ZDoubleHelper::Compare(rate, 100.0, tolerance) >= 0)
        return wide ? 9 : 5;
    return wide ? 5 : 3;
}

void TalvoMacroDerivative::ResetMacro()
{
    int span = 3;
    ZDerivativeAlgorithm::Enum algorithm = ZDerivativeAlgorithm::Averaging;
    double rate = GetSensorSampleRate();
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        const IDerivativeSettings& settings = hub->GetDerivativeSettings();
        algorithm = GetZDAlgorithm(settings.GetAlgorithm());
        span = settings.GetIsAdaptive() ? GetDynamicSpan(rate, true) : settings.GetSpan();
    }
    mCalculator.SetDerivativeSpan(span);
    mCalculator.SetDerivativeAlgorithm(algorithm);
    qCDebug(lcInterface).noquote() << QStringLiteral("Derivative %1, span=%2, sampleRate=%3")
                                          .arg(ZDerivativeCalculator::GetDerivativeString(algorithm))
                                          .arg(span)
                                          .arg(rate, 5, 'f', 1);
}

bool TalvoMacroDerivative::IsFirstValueOnInterval() const
{
    return (int(mParams[0]) % 2 != 0) && AllInputsHaveFirstValueOnTimeInterval();
}

void TalvoMacroDerivative::CalcProc()
{
    const TalvoMeasurementMacro* input = FirstInput();
    const bool inputValid = input != nullptr && input->IsValid();
    mValid = inputValid || mFinalizing;
    if (!mValid)
        return;
    mValid = inputValid ? mCalculator.CalculateDerivative(input->GetPoint(), mPoint)
                        : mCalculator.Finalize(mPoint);
}

void TalvoMacroAbsorbance::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    mPoint = mInputs[0]->GetPoint();
    const double v = std::min(std::max(mPoint.y(), 0.1), 100.0);
    mPoint.setY(2.0 - std::log10(v));
}

void TalvoMacro2InCombo::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 2);
    if (!mValid)
        return;
    mPoint = mInputs[0]->GetPoint();
    const double a = mPoint.y();
    const double b = mInputs[1]->GetPoint().y();
    double value = a * b * mParams[0] + a * mParams[1] + b * mParams[2];
    if (mParams[3] > 0.0)
        value = std::fabs(value);
    mPoint.setY(value);
}

template<int Inputs> void TalvoMacroVector<Inputs>::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, Inputs);
    if (!mValid)
        return;
    mPoint = mInputs[0]->GetPoint();
    double sum = 0.0;
    for (int index = 0; index < Inputs; ++index) {
        const double v = mInputs[index]->GetPoint().y();
        sum += v * v;
    }
    mPoint.setY(std::sqrt(sum));
}

template class TalvoMacroVector<2>;
template class TalvoMacroVector<3>;

void TalvoMacroTemperature::SetFullScale(double p0)
{
    // Integer arithmetic as the divider's converter counts; 64-bit products
    // so that a large full scale cannot overflow.
    const auto w = int64_t(p0 * 1000.0);
    mFullScale = int32_t(w);
    mThresholds = { int32_t(w * 32740 / 42740), int32_t(w * 3604 / 13604), int32_t(w * 683 / 10683),
        int32_t(w * 187 / 10187) };
}

void TalvoMacroTemperature::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    static constexpr double sCoefficients[4][4] = {
        { 0.003336862, 0.00024057263, -2.6687093e-06, -4.0719355e-07 },
        { 0.0033539264, 0.00025609446, 1.9621987e-06, 4.604593e-08 },
        { 0.0033540154, 0.00025627725, 2.082921e-06, 7.3003206e-08 },
        { 0.0033538646, 0.0002565409, 1.9243889e-06, 1.0960244e-07 },
    };
    const double v = mInputs[0]->GetPoint().y();
    int range = 3;
    if (v < double(mThresholds[2]))
        range = 0;
    else if (v < double(mThresholds[1]))
        range = 1;
    else if (v < double(mThresholds[0]))
        range = 2;
    const double* c = sCoefficients[range];
    const double l = std::log(v / (double(mFullScale) - v));
    mPoint = ZPointEx<double>(
        mInputs[0]->GetPoint().x(), 1.0 / (c[0] + c[1] * l + c[2] * l * l + c[3] * l * l * l) - 273.15);
}

void TalvoMacroKVTemperature::CalcProc()
{
    mValid = TalvoMacroComputedKindsNs::InputsValid(mInputs, 1);
    if (!mValid)
        return;
    const double e = mInputs[0]->GetPoint().y();
    double value = 0.0;
    if (mParams[0] == 0.0 || e < 0.0) {
        const double r = mParams[0] == 0.0 ? 1.3 * e / (10.0 - e) : -1.3 * e / (e + 10.0);
        const double h = std::log(std::min(std::max(r, 0.0001), 360000.0));
        value = 1.0 / (0.003354 + 0.0002564 * h + 2.388e-06 * h * h + 8.377e-08 * h * h * h) - 273.15;
    } else {
        const double h = std::log(std::min(std::max(e * 36000.0, 0.0001), 360000.0));
        value = 1.0 / (0.0008253 + 0.0002045 * h + 1.144e-07 * h * h * h) - 273.15;
    }
    mPoint = ZPointEx<double>(mInputs[0]->GetPoint().x(), value);
}

void TalvoMacroPeriod::CalcProc()
{
    mValid = false;
    if (!TalvoMacroComputedKindsNs::InputsValid(mInputs, 1))
        return;
    const ZPointEx<double>& input = mInputs[0]->GetPoint();
    if (mCount == 0) {
        mSearchFrom = 0;
        const double length
            = TalvoMacroPass::curSamplePeriod > 0.0 ? mParams[2] / TalvoMacroPass::curSamplePeriod : -1.0;
        if (length >= 0.0 && length <= 9999.0)
            mRing.resize(size_t(int(length)));
    }
    const int size = int(mRing.size());
    if (size == 0)
        return;
    mRing[size_t(mCount % size)] = input;
    ++mCount;
    const int first = mCount - size;
    if (first < 0)
        return;
    if (mSearchFrom < first)
        mSearchFrom = first;
    mMax = mMin = input.y();
    for (const ZPointEx<double>& point : mRing) {
        if (point.y() > mMax)
            mMax = point.y();
        else if (point.y() < mMin)
            mMin = point.y();
    }
    const double range = mMax - mMin;
    const double low = mMin + mParams[1] / 100.0 * range;
    const double high = mMax - mParams[0] / 100.0 * range;
    bool armed = false;
    bool inPeak = false;
    double peakMax = 0.0;
    int peakIndex = -1;
    bool found = false;
    for (int i = mSearchFrom; i < mCount && !found; ++i) {
        const double value = mRing[size_t(i % size)].y();
        if (!armed) {
            armed = value < low;
        } else if (!inPeak) {
            if (value > high) {
                inPeak = true;
                peakMax = value;
                peakIndex = i;
            }
        } else if (value > peakMax) {
            peakIndex = i;
        } else if (value < high) {
            found = true;
        } else {
            peakMax = std::max(peakMax, value);
        }
    }
    if (!found)
        return;
    const ZPointEx<double> previous = mRing[size_t(mSearchFrom % size)];
    const ZPointEx<double> current = mRing[size_t(peakIndex % size)];
    mSearchFrom = peakIndex;
    if (current.x() > mParams[2]) {
        mPoint = ZPointEx<double>(current.x(), mParams[3] / (current.x() - previous.x()));
        mValid = true;
    }
}

void TalvoMacroSelect::SetIndex(int index)
{
    if (index < 0 || index >= mInputs.size())
        return;
    mIndex = index;
    mSelected = mInputs[index];
}

void TalvoMacroSelect::CalcProc()
{
    mValid = mSelected != nullptr && mSelected->IsValid();
    if (mValid)
        mPoint = mSelected->GetPoint();
}
