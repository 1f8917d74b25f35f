#include "gui/undo/ZDataUndoPreferredColorCommands.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QList>

namespace ZDataUndoPreferredColorCommandsNs {
// The data sets whose looks the preferred colour governs.
constexpr int RecolouredSets = 13;
} // namespace ZDataUndoPreferredColorCommandsNs

ZDataUndoPreferredColorBase::ZDataUndoPreferredColorBase(
    const QString& text, ZData::IDataMeasurement* measurement, bool usePreferredColor, const ZColor& color)
    : mMeasurement(measurement)
    , mUsePreferredColor(usePreferredColor)
    , mColor(color)
{
    setText(text);
}

void ZDataUndoPreferredColorBase::SetupColorInfo(DataSourcePreferredColorInfo& info)
{
    info.mUsePreferredColor = mMeasurement->GetUsePreferredColor();
    info.mSymbols.clear();
    info.mColor = mMeasurement->GetPreferredColor();
    if (info.mUsePreferredColor)
        return;
    QList<ExperimentUID> ids;
    mMeasurement->GetDataSetIDList(
        ids, ZData::DataSetFilter::Enum(ZDataUndoPreferredColorCommandsNs::RecolouredSets));
    for (const ExperimentUID& id : qAsConst(ids))
        if (ZData::IDataInfo* set = mMeasurement->GetDataInfo(id))
            info.mSymbols.insert(id, set->GetDataSetSymbol());
}

void ZDataUndoPreferredColorBase::ApplyColorInfo(const DataSourcePreferredColorInfo& info)
{
    if (info.mUsePreferredColor)
        mMeasurement->RestorePreferredColorUse(info.mColor);
    else
        mMeasurement->RestorePreferredColorUse(info.mSymbols);
}

void ZDataUndoPreferredColorBase::FirstRedo(bool alsoSetColor)
{
    mFirstRedo = false;
    SetupColorInfo(mBefore);
    mMeasurement->SetUsePreferredColor(mUsePreferredColor);
    if (alsoSetColor)
        mMeasurement->SetPreferredColor(mColor);
    SetupColorInfo(mAfter);
}

ZDataUndoSetUsePreferredColor::ZDataUndoSetUsePreferredColor(
    const QString& text, ZData::IDataMeasurement* measurement, bool use)
    : ZDataUndoPreferredColorBase(text, measurement, use, ZColor())
{ }

void ZDataUndoSetUsePreferredColor::undo()
{
    if (mMeasurement && !mFirstRedo)
        ApplyColorInfo(mBefore);
}

void ZDataUndoSetUsePreferredColor::redo()
{
    if (!mMeasurement)
        return;
    if (mFirstRedo)
        FirstRedo(false);
    else
        ApplyColorInfo(mAfter);
}

ZDataUndoSetPreferredColor::ZDataUndoSetPreferredColor(
    const QString& text, ZData::IDataMeasurement* measurement, bool use, const ZColor& color)
    : ZDataUndoPreferredColorBase(text, measurement, use, color)
{ }

void ZDataUndoSetPreferredColor::undo()
{
    if (!mMeasurement || mFirstRedo)
        return;
    ApplyColorInfo(mBefore);
    // Out of use the colour value is only stored, so it needs its own step.
    if (!mBefore.mUsePreferredColor)
        mMeasurement->SetPreferredColor(mBefore.mColor);
}

void ZDataUndoSetPreferredColor::redo()
{
    if (!mMeasurement)
        return;
    if (mFirstRedo)
        FirstRedo(true);
    else
        ApplyColorInfo(mAfter);
}

ZDataUndoApplyPreferredColor::ZDataUndoApplyPreferredColor(
    const QString& text, ZData::IDataMeasurement* measurement, bool use, ZColor color)
    : ZDataUndoPreferredColorBase(text, measurement, use, color)
{ }

void ZDataUndoApplyPreferredColor::undo()
{
    if (mMeasurement && !mFirstRedo)
        ApplyColorInfo(mBefore);
}

void ZDataUndoApplyPreferredColor::redo()
{
    if (!mMeasurement)
        return;
    if (mFirstRedo)
        FirstRedo(true);
    else
        ApplyColorInfo(mAfter);
}
