#pragma once

#include "base/application/ExperimentUID.h"
#include "base/types/ZColor.h"
#include "datacommon/symbols/ZDataSymbol.h"

#include <QMap>
#include <QUndoCommand>

namespace ZData {
class IDataMeasurement;
}

// Base of the preferred-colour commands. The first redo makes the change
// through the measurement's own setters (which recolour its data sets) and
// captures the colour state before and after; later undos and redos replay
// the two states. The measurement must outlive the command.
class ZDataUndoPreferredColorBase : public QUndoCommand
{
public:
    // What a measurement's data sets look like with respect to its preferred
    // colour: in use, or each set's own symbol by set identifier.
    struct DataSourcePreferredColorInfo
    {
        bool mUsePreferredColor = false;
        QMap<ExperimentUID, ZDataSymbol> mSymbols;
        ZColor mColor;
    };

    ZDataUndoPreferredColorBase(const QString& text, ZData::IDataMeasurement* measurement,
        bool usePreferredColor, const ZColor& color);

protected:
    void SetupColorInfo(DataSourcePreferredColorInfo& info);
    void ApplyColorInfo(const DataSourcePreferredColorInfo& info);
    // The first redo: capture, change through the setters, capture again.
    void FirstRedo(bool alsoSetColor);

    ZData::IDataMeasurement* mMeasurement;
    bool mUsePreferredColor;
    ZColor mColor;
    bool mFirstRedo = true;
    DataSourcePreferredColorInfo mBefore;
    DataSourcePreferredColorInfo mAfter;
};

// Switches use of the preferred colour on or off.
class ZDataUndoSetUsePreferredColor : public ZDataUndoPreferredColorBase
{
public:
    ZDataUndoSetUsePreferredColor(const QString& text, ZData::IDataMeasurement* measurement, bool use);
    void undo() override;
    void redo() override;
};

// Sets the use flag and the preferred colour; undo also puts back the
// earlier preferred colour value.
class ZDataUndoSetPreferredColor : public ZDataUndoPreferredColorBase
{
public:
    ZDataUndoSetPreferredColor(
        const QString& text, ZData::IDataMeasurement* measurement, bool use, const ZColor& color);
    void undo() override;
    void redo() override;
};

// Sets the use flag and applies a colour; undo restores the data sets' looks
// but keeps the new preferred colour value.
class ZDataUndoApplyPreferredColor : public ZDataUndoPreferredColorBase
{
public:
    ZDataUndoApplyPreferredColor(
        const QString& text, ZData::IDataMeasurement* measurement, bool use, ZColor color);
    void undo() override;
    void redo() override;
};
