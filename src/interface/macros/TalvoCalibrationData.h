#pragma once

// A two-point linear calibration: the macro applies value × slope + offset.
class TalvoCalibrationData
{
public:
    // Sets slope and offset directly.
    void SetCal(double slope, double offset);
    // Stores the two points and derives slope and offset; the offset is the
    // mean of the two points' offsets. Equal raw values leave slope and
    // offset unchanged (no line passes through them).
    void SetCal(double raw1, double raw2, double calibrated1, double calibrated2);

    double mRaw1 = 0.0;
    double mRaw2 = 1.0;
    double mCalibrated1 = 0.0;
    double mCalibrated2 = 1.0;
    double mSlope = 1.0;
    double mOffset = 0.0;
};
