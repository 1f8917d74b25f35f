#pragma once

#include "datarepository/bundles/IDataBundle2D.h"

class ZDataValue;

namespace ZData {

// The consumer interface of the FFT bundle: an x/y bundle whose x values are
// frequencies (stored in hertz) and whose y values are the amplitudes of the
// latest window of one measurement.
class IDataBundleFFT : public IDataBundle2D
{
public:
    ~IDataBundleFFT() override = default;

    virtual void SetNormalization(bool normalize) = 0;
    virtual void IncreaseSampleSize() = 0;
    virtual void DecreaseSampleSize() = 0;
    virtual unsigned int GetIdealSampleRequired() const = 0;
    virtual bool GetNormalization() const = 0;
    virtual unsigned int GetLastBuffPos() const = 0;
    // Chooses the transform length so that about 220 lines fall into the range.
    virtual void SetBinSizeBasedOnXAxis(
        double minimum, double maximum, ZDataValue samplingFrequency, bool grow)
        = 0;
    virtual unsigned int GetBuffPosSize() const = 0;
    virtual bool IsThresholdRamping() const = 0;
    virtual unsigned int GetCurrentSampleRequired() const = 0;
    virtual void CycleUpdateMode() = 0;
    virtual bool GetAuxiliaryFlag() const = 0;
    virtual unsigned int GetUpdateMode() const = 0;
    virtual void ResetBufferCounters() = 0;
    virtual void CalculateFFTWithExistingData() = 0;
    // The spectrum line whose band holds frequency (hertz); no interpolation.
    virtual DataError::Enum GetDataAtFrequency(double frequency, ZDataValue& x, ZDataValue& y) const = 0;
    virtual void SetMaxPossibleNumberOfSamples(int samples) = 0;
    virtual bool SetBinCount(unsigned int count) = 0;
    virtual IDataBundle2D* GetSourceBundle() const = 0;
};

} // namespace ZData
