#include "datarepository/bundles/ZInterpolationHelper.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataInput.h"

#include <cmath>

namespace ZInterpolationHelperNs {

using Error = ZData::DataError;

// Flag words from this value up carry invalid marks.
constexpr quint32 kFirstInvalidFlags = 0x10000000u;

} // namespace ZInterpolationHelperNs

bool ZInterpolationHelper::IsValidRequestedValue(const ZDataValue& value)
{
    return !value.IsEmpty() && !value.IsImaginary() && !ZDoubleHelper::IsNan(value.GetNumber())
        && value.GetFlags() < ZInterpolationHelperNs::kFirstInvalidFlags;
}

bool ZInterpolationHelper::IsUsablePoint(const ZDataValue& value)
{
    return IsValidRequestedValue(value) && (value.GetFlags() & ZDataValue::Excluded) == 0;
}

int ZInterpolationHelper::Compare(const ZDataValue& a, const ZDataValue& b)
{
    return ZDoubleHelper::Compare(a.ToDouble(), b.ToDouble(), sEpsilon);
}

ZDataValue ZInterpolationHelper::DoLinearInterpolation(const ZDataValue& v, const ZDataValue& x0,
    const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1)
{
    const ZDataValue run = x1 - x0;
    ZDataValue result;
    if (!run.IsEmpty() && run.GetNumber() == 0.0) {
        // Both points at one x: a slope would be 0/0 and turn the answer into
        // NaN; the point itself is the answer.
        result = y0;
    } else {
        const ZDataValue offset = v - x0;
        const ZDataValue rise = y1 - y0;
        const ZDataValue slope = rise / run;
        const ZDataValue product = offset * slope;
        result = product + y0;
    }
    MarkAsInterpolated(result);
    return result;
}

ZDataValue ZInterpolationHelper::DoNextValueInterpolation(
    const ZDataValue&, const ZDataValue&, const ZDataValue&, const ZDataValue&, const ZDataValue& y1)
{
    return y1;
}

ZDataValue ZInterpolationHelper::DoPreviousValueInterpolation(
    const ZDataValue&, const ZDataValue&, const ZDataValue&, const ZDataValue& y0, const ZDataValue&)
{
    return y0;
}

ZDataValue ZInterpolationHelper::DoNearestPointInterpolation(const ZDataValue& v, const ZDataValue& x0,
    const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1)
{
    // Distances, so that a falling segment (x0 above x1) picks its nearer
    // point too.
    const double toPrevious = std::fabs(v.ToDouble() - x0.ToDouble());
    const double toNext = std::fabs(x1.ToDouble() - v.ToDouble());
    return ZDoubleHelper::Compare(toPrevious, toNext, sEpsilon) <= 0 ? y0 : y1;
}

ZDataValue ZInterpolationHelper::Interpolate(ZData::InterpolationMethod::Enum method, const ZDataValue& v,
    const ZDataValue& x0, const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1)
{
    switch (method) {
    case ZData::InterpolationMethod::Linear:
        return DoLinearInterpolation(v, x0, x1, y0, y1);
    case ZData::InterpolationMethod::NextValue:
        return DoNextValueInterpolation(v, x0, x1, y0, y1);
    case ZData::InterpolationMethod::PreviousValue:
        return DoPreviousValueInterpolation(v, x0, x1, y0, y1);
    case ZData::InterpolationMethod::NearestPoint:
        return DoNearestPointInterpolation(v, x0, x1, y0, y1);
    case ZData::InterpolationMethod::None:
        break;
    }
    return ZDataValue();
}

ZData::DataError::Enum ZInterpolationHelper::CalculateInterpolatedValueForAlignment(
    ZDataValue& result, ZDataInput* input, const ZDataValue& v)
{
    using ZInterpolationHelperNs::Error;
    result.SetEmpty();
    if (!input)
        return Error::NoDataConnection;

    ZDataValue first;
    Error::Enum error = input->GetFirstIndependentValueFromDataStream(first);
    if (error != Error::NoError)
        return error;

    ZDataValue x0, x1, y0, y1;
    if (Compare(v, first) < 0) {
        // Before the first sample: extrapolated along the first two rows; the
        // search position stays where it was.
        if ((error = input->GetIndependentVarAtIndexFromDataStream(0, x0)) != Error::NoError
            || (error = input->GetIndependentVarAtIndexFromDataStream(1, x1)) != Error::NoError
            || (error = input->GetDataAtIndexFromDataStream(0, y0)) != Error::NoError
            || (error = input->GetDataAtIndexFromDataStream(1, y1)) != Error::NoError)
            return error;
        result = DoLinearInterpolation(v, x0, x1, y0, y1);
        return Error::NoError;
    }

    // Forward to the first row at or after v, then back to the last row at
    // or before it; consecutive rows of an alignment pass move a short step.
    unsigned int row
        = input->GetAlignmentIndex() < 0 ? 0u : static_cast<unsigned int>(input->GetAlignmentIndex());
    if ((error = input->GetIndependentVarAtIndexFromDataStream(row, x1)) != Error::NoError)
        return error;
    while (Compare(x1, v) < 0) {
        ++row;
        if ((error = input->GetIndependentVarAtIndexFromDataStream(row, x1)) != Error::NoError)
            return error;
    }
    // Stepping back keeps x1 on the row after x0, so a search that started
    // past v still interpolates between neighbouring samples.
    x0 = x1;
    while (Compare(x0, v) > 0) {
        if (row == 0)
            return Error::InvalidIndex;
        x1 = x0;
        --row;
        if ((error = input->GetIndependentVarAtIndexFromDataStream(row, x0)) != Error::NoError)
            return error;
    }

    unsigned int index = ZDataInput::NoIndex;
    if ((error = input->GetDataByIndependentVarFromDataStream(x0, index, y0)) != Error::NoError
        || (error = input->GetDataByIndependentVarFromDataStream(x1, index, y1)) != Error::NoError)
        return error;
    result = DoLinearInterpolation(v, x0, x1, y0, y1);
    input->SetAlignmentIndex(static_cast<int>(row));
    return Error::NoError;
}
