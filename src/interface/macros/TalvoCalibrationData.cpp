#include "interface/macros/TalvoCalibrationData.h"

void TalvoCalibrationData::SetCal(double slope, double offset)
{
    mSlope = slope;
    mOffset = offset;
}

void TalvoCalibrationData::SetCal(double raw1, double raw2, double calibrated1, double calibrated2)
{
    mRaw1 = raw1;
    mRaw2 = raw2;
    mCalibrated1 = calibrated1;
    mCalibrated2 = calibrated2;
    if (raw2 == raw1)
        return;
    mSlope = (calibrated2 - calibrated1) / (raw2 - raw1);
    mOffset = ((calibrated1 + calibrated2) - (raw1 + raw2) * mSlope) * 0.5;
}
