#pragma once

#include "base/types/ZPointEx.h"
#include "interface/macros/TalvoDataQueue.h"

#include <QVector>

#include <array>
#include <memory>

class DigitalEventDetector;
class QDomElement;
class QString;
class TalvoCalibrationData;
class TalvoMeasurement;
class TalvoPolynomialOffsetCalibrationData;
struct DigitalEventRecord;

// The values shared by one pass of a sensor's macro manager: the manager
// sets them, the macros read them. Process-wide because only one sensor is
// processed at a time (main thread only).
namespace TalvoMacroPass {
// The next unread byte of the raw buffer; raw kinds move it past their bytes.
inline unsigned char* curRawData = nullptr;
inline double curSampleTime = 0.0;
inline double curSamplePeriod = 0.0;
// Values are computed but neither averaged nor queued (a single read).
inline bool discardData = false;
// The digital event of a digital pass (none in a pass of raw bytes).
inline const DigitalEventRecord* curDigitalEvent = nullptr;
} // namespace TalvoMacroPass

// Turns the raw bytes of one sensor sample (or other macros' points) into
// one point of one measurement. The kinds differ only in CalcProc; DoCalc is
// the shared pipeline: sign, two-point and polynomial calibration, zero
// offset, moving average and limits, then the measurement's queue. The
// measurement owns the macro; the macro owns its calibrations and queue.
class TalvoMeasurementMacro
{
public:
    TalvoMeasurementMacro();
    virtual ~TalvoMeasurementMacro();
    TalvoMeasurementMacro(const TalvoMeasurementMacro&) = delete;
    TalvoMeasurementMacro& operator=(const TalvoMeasurementMacro&) = delete;

    // The macro of one datasheet "Measurement" element; an unusable entry
    // gives a macro that never yields a value.
    static TalvoMeasurementMacro* BuildMacroFromDatasheet(
        QDomElement& element, TalvoMeasurement* measurement);

    virtual void ResetMacro();
    virtual void CalcProc();
    virtual void SetHasRegularTimeInterval(bool regular);
    virtual bool HasRegularTimeInterval() const;
    virtual bool IsFirstValueOnInterval() const;

    // Calculation programs of equation macros are not available in this
    // build: logs and answers false; the macro never yields a value.
    bool BuildFromEquation(const QString& text);
    // Creates the macro's event detector for the test text; each completed
    // sequence yields (event time, result value).
    bool BuildFromTimerTest(const QString& text);
    // None for macros without timing-event tests.
    DigitalEventDetector* GetEventDetector() const { return mEventDetector.get(); }
    bool RestoreConstant(QDomElement& element);
    bool IsRawDataMacro() const { return mRawDataSize != 0; }
    // The measurement at the root of the chain of first inputs, with
    // root value = scale × this value + offset; none across a non-linear kind.
    TalvoMeasurement* GetRootMeasurement(double* scale, double* offset) const;

    // Runs the pipeline once for the current pass.
    void DoCalc();
    bool SetSmoothing(int length);
    void SetDataQueueSize(int size, bool fastMode);
    void SetComplementarySensorSampleInterval(double interval);

    TalvoMeasurement* GetMeasurement() const { return mMeasurement; }
    int GetRawDataSize() const { return mRawDataSize; }
    int GetKestromMeasType() const { return mKestromMeasType; }
    const QVector<int>& GetInputIDs() const { return mInputIDs; }
    const QVector<TalvoMeasurementMacro*>& GetInputs() const { return mInputs; }
    // Rewires one resolved input (a sensor's gain switch); false out of range.
    bool SetInput(int index, TalvoMeasurementMacro* input)
    {
        if (index < 0 || index >= mInputs.size())
            return false;
        mInputs[index] = input;
        return true;
    }
    double GetParam(int index) const { return index >= 0 && index < 16 ? mParams[size_t(index)] : 0.0; }
    void SetParam(int index, double value)
    {
        if (index >= 0 && index < 16)
            mParams[size_t(index)] = value;
    }
    bool IsValid() const { return mValid; }
    const ZPointEx<double>& GetPoint() const { return mPoint; }
    TalvoDataQueue& DataQueue() { return mDataQueue; }
    TalvoCalibrationData* GetCalibration() const { return mCalibration; }
    // Takes ownership.
    void SetCalibration(TalvoCalibrationData* calibration);
    TalvoPolynomialOffsetCalibrationData* GetPolyCal() const { return mPolyCal; }
    void SetPolyCal(TalvoPolynomialOffsetCalibrationData* polyCal);
    bool GetChangeSign() const { return mChangeSign; }
    void SetChangeSign(bool changeSign) { mChangeSign = changeSign; }
    bool CanChangeSign() const { return mCanChangeSign; }
    void SetCanChangeSign(bool canChangeSign) { mCanChangeSign = canChangeSign; }
    double GetZeroOffset() const { return mZeroOffset; }
    void SetZeroOffset(double offset) { mZeroOffset = offset; }
    bool HasLimits() const { return mHasLimits; }
    double GetLowLimit() const { return mLowLimit; }
    double GetHighLimit() const { return mHighLimit; }

protected:
    bool AllInputsHaveRegularTimeInterval() const;
    bool AllInputsHaveFirstValueOnTimeInterval() const;
    TalvoMeasurementMacro* FirstInput() const { return mInputs.isEmpty() ? nullptr : mInputs.first(); }

    TalvoMeasurement* mMeasurement = nullptr;
    int mRawDataSize = 0;
    int mKestromMeasType = -1;
    QVector<int> mInputIDs;
    QVector<TalvoMeasurementMacro*> mInputs;
    std::array<double, 16> mParams {};
    bool mValid = false;
    ZPointEx<double> mPoint;
    bool mListed = false;
    bool mIrregularInterval = false;
    bool mOneShotMode = false;
    TalvoPolynomialOffsetCalibrationData* mPolyCal = nullptr;
    TalvoCalibrationData* mCalibration = nullptr;
    bool mChangeSign = false;
    bool mCanChangeSign = false;
    double mZeroOffset = 0.0;
    QVector<ZPointEx<double>> mSmoothingBuffer;
    int mSmoothingCount = 0;
    bool mHasLimits = false;
    double mLowLimit = 0.0;
    double mHighLimit = 0.0;
    TalvoDataQueue mDataQueue;
    std::unique_ptr<DigitalEventDetector> mEventDetector;

    friend class TalvoMacroManager;
};
