#pragma once

#include "gui/widgets/ZNumberPlaceEditor.h"

#include <QStringList>

class QAction;
class QMenu;
class ZToolButton;

// A place editor with a unit button in place of the label: units differ by
// a constant factor, and the value, range and places are converted between
// them so that the same physical digit stays highlighted. Ranges and places
// set by the owner are in the first unit.
class ZNumberPlaceUnitEditor : public ZNumberPlaceEditor
{
    Q_OBJECT

public:
    ZNumberPlaceUnitEditor(QWidget* parent, const QStringList& unitNames, double unitStep,
        const QIcon& leftIcon, const QIcon& rightIcon, bool rangeRail, bool convertOnUnitChange);

    bool SetNumberRange(double bottom, double top) override;
    bool SetNumberValues(double minimum, double maximum, double value) override;
    bool SetPlaceValueInfo(int minPlace, int maxPlace, int place, bool highlight) override;
    // In the first unit.
    double GetDoubleValue() const override;
    void SetDoubleValue(double value) override;
    using ZNumberPlaceEditor::SetNumberRange;
    using ZNumberPlaceEditor::SetNumberValues;

    bool GetUnitInfoByIndex(int index, QString& name, double& multiplier) const;
    void ChooseUnitByIndex(int index);
    void OnUnitChanged(int index, const QString& name, double multiplier);
    int GetUnitIndex() const { return mUnitIndex; }
    ZToolButton* GetUnitButton() const { return mUnitButton; }
    QMenu* GetUnitMenu() const { return mUnitMenu; }

signals:
    void UnitChanged(ZNumberPlaceUnitEditor* editor, int oldUnitIndex, int newUnitIndex);

protected slots:
    void OnUnitMenuItemTriggered(QAction* triggered);

private:
    bool mConvertOnUnitChange;
    int mUnitIndex = 0;
    double mUnitMultiplier = 1;
    // The place edit's defaults until the owner sets them.
    double mBaseRangeMinimum = 0.001;
    double mBaseRangeMaximum = 100000;
    int mBaseMinPlaceValue = -3;
    int mBaseMaxPlaceValue = 4;
    ZToolButton* mUnitButton = nullptr;
    QMenu* mUnitMenu = nullptr;
};
