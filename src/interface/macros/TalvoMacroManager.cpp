#include "interface/macros/TalvoMacroManager.h"

#include "interface/interfaces/DigitalEventDetector.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"

bool TalvoMacroManager::BuildMacroList(const TalvoMeasurementVector& measurements)
{
    mMacros.clear();
    for (TalvoMeasurement* measurement : measurements)
        if (measurement != nullptr && measurement->GetMacro() != nullptr)
            mMacros.append(measurement->GetMacro());

    for (TalvoMeasurementMacro* macro : qAsConst(mMacros)) {
        macro->mInputs.clear();
        for (int id : qAsConst(macro->mInputIDs)) {
            TalvoMeasurementMacro* input = FindMacro(id);
            if (input == nullptr)
                return false;
            macro->mInputs.append(input);
        }
        if (macro->mPolyCal != nullptr)
            macro->mPolyCal->SetIndependentMacro(FindMacro(macro->mPolyCal->GetIndependentMeasurementID()));
    }

    const QVector<TalvoMeasurementMacro*> all = mMacros;
    mMacros.clear();
    for (TalvoMeasurementMacro* macro : all) {
        macro->mListed = macro->mInputs.isEmpty() && macro->mPolyCal == nullptr;
        if (macro->mListed)
            mMacros.append(macro);
    }
    bool placed = false;
    for (int pass = 0; pass < all.size() && !placed; ++pass) {
        bool allReady = true;
        for (TalvoMeasurementMacro* macro : all) {
            if (macro->mListed)
                continue;
            bool ready = true;
            for (const TalvoMeasurementMacro* input : qAsConst(macro->mInputs))
                ready = ready && (input == macro || input->mListed);
            if (macro->mPolyCal != nullptr && macro->mPolyCal->GetIndependentMacro() != nullptr)
                ready = ready && macro->mPolyCal->GetIndependentMacro()->mListed;
            if (ready) {
                macro->mListed = true;
                mMacros.append(macro);
            } else {
                allReady = false;
            }
        }
        placed = allReady;
    }
    return placed && !mMacros.isEmpty();
}

TalvoMeasurementMacro* TalvoMacroManager::FindMacro(int measurementID) const
{
    for (TalvoMeasurementMacro* macro : mMacros)
        if (macro->GetMeasurement() != nullptr
            && macro->GetMeasurement()->GetMeasurementID() == measurementID)
            return macro;
    return nullptr;
}

void TalvoMacroManager::Reset()
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros)) {
        macro->mSmoothingCount = 0;
        macro->ResetMacro();
    }
    // The ultrasonic position takes the speed of sound of measurement 100.
    auto* position = dynamic_cast<TalvoMacroUSoundPos*>(FindMacro(1));
    if (const TalvoMeasurementMacro* speed = FindMacro(100); position != nullptr && speed != nullptr)
        position->SetParam(0, speed->GetPoint().y());
}

void TalvoMacroManager::Finalize()
{
    // The derivatives hold values back: drain them until none yields more.
    bool produced = true;
    for (int walks = 0; produced && walks < 1000; ++walks) {
        produced = false;
        for (TalvoMeasurementMacro* macro : qAsConst(mMacros)) {
            macro->mValid = false;
            if (auto* derivative = dynamic_cast<TalvoMacroDerivative*>(macro)) {
                derivative->SetFinalizing(true);
                derivative->DoCalc();
                produced = produced || derivative->IsValid();
                derivative->SetFinalizing(false);
            }
        }
    }
    FlushQueues();
}

void TalvoMacroManager::SetZeroOnStart(bool on)
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros))
        if (auto* rotary = dynamic_cast<TalvoMacroRotaryPos*>(macro))
            rotary->SetZeroOnStart(on);
}

bool TalvoMacroManager::GetZeroOnStart() const
{
    for (TalvoMeasurementMacro* macro : mMacros)
        if (const auto* rotary = dynamic_cast<const TalvoMacroRotaryPos*>(macro))
            return rotary->GetZeroOnStart();
    return false;
}

void TalvoMacroManager::FlushQueues()
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros))
        macro->mDataQueue.CheckQueue(true);
}

void TalvoMacroManager::ComputeMacros(
    unsigned char* data, int length, double period, double startTime, bool discard)
{
    TalvoMacroPass::curRawData = data;
    TalvoMacroPass::curSamplePeriod = period;
    TalvoMacroPass::curSampleTime = startTime;
    TalvoMacroPass::discardData = discard;
    if (discard)
        SetOneShotMode(true);
    const int sampleSize = GetRawSampleSize();
    const unsigned char* end = data + (length > 0 ? length : 0);
    const int count = mMacros.size();
    TalvoMeasurementMacro* const* macros = mMacros.constData();
    while (TalvoMacroPass::curRawData < end && end - TalvoMacroPass::curRawData >= sampleSize) {
        for (int index = 0; index < count; ++index) {
            macros[index]->mPoint.setX(TalvoMacroPass::curSampleTime);
            macros[index]->DoCalc();
        }
        if (TalvoMacroPass::curRawData == data)
            break;
        TalvoMacroPass::curSampleTime += period;
    }
    if (!mDeferQueueFlush)
        FlushQueues();
    if (TalvoMacroPass::discardData)
        SetOneShotMode(false);
    TalvoMacroPass::discardData = false;
}

void TalvoMacroManager::ComputeMacros(DigitalEventRecord& record)
{
    TalvoMacroPass::curDigitalEvent = &record;
    TalvoMacroPass::curRawData = nullptr;
    TalvoMacroPass::curSampleTime = record.time;
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros)) {
        if (macro->IsRawDataMacro())
            continue;
        // A computed kind only follows inputs that yielded a value now.
        const bool event = macro->GetEventDetector() != nullptr;
        bool inputsValid = !macro->mInputs.isEmpty();
        for (const TalvoMeasurementMacro* input : qAsConst(macro->mInputs))
            inputsValid = inputsValid && input != nullptr && input->IsValid();
        if (!event && !inputsValid) {
            macro->mValid = false;
            continue;
        }
        macro->DoCalc();
    }
    TalvoMacroPass::curDigitalEvent = nullptr;
    if (!mDeferQueueFlush)
        FlushQueues();
}

void TalvoMacroManager::SetDeferQueueFlush(bool defer)
{
    mDeferQueueFlush = defer;
    if (!defer)
        FlushQueues();
}

void TalvoMacroManager::SetOneShotMode(bool on)
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros))
        macro->mOneShotMode = on;
}

bool TalvoMacroManager::ZeroMacros()
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros)) {
        if (macro->mCalibration == nullptr)
            continue;
        const double value = macro->mPoint.y();
        macro->mZeroOffset += macro->mChangeSign ? -value : value;
    }
    return true;
}

bool TalvoMacroManager::UnzeroMacros()
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros))
        macro->mZeroOffset = 0.0;
    return true;
}

void TalvoMacroManager::SetComplementarySensorSampleInterval(double interval)
{
    for (TalvoMeasurementMacro* macro : qAsConst(mMacros))
        macro->SetComplementarySensorSampleInterval(interval);
}

int TalvoMacroManager::GetRawSampleSize() const
{
    int size = 0;
    for (const TalvoMeasurementMacro* macro : mMacros)
        size += macro->mRawDataSize;
    return size;
}

bool TalvoMacroManager::GetAffectedMacrosFromValidityBits(int bits, TalvoMeasurementVector& affected) const
{
    affected.clear();
    QVector<const TalvoMeasurementMacro*> unavailable;
    int rawIndex = 0;
    for (const TalvoMeasurementMacro* macro : mMacros) {
        if (macro->mRawDataSize == 0)
            continue;
        if (rawIndex < 32 && (bits & (1 << rawIndex)) != 0) {
            unavailable.append(macro);
            affected.append(macro->GetMeasurement());
        }
        ++rawIndex;
    }
    for (const TalvoMeasurementMacro* macro : mMacros) {
        if (unavailable.contains(macro))
            continue;
        for (const TalvoMeasurementMacro* input : macro->mInputs) {
            if (unavailable.contains(input)) {
                unavailable.append(macro);
                affected.append(macro->GetMeasurement());
                break;
            }
        }
    }
    return true;
}
