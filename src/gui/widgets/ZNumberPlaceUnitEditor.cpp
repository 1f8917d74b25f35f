#include "gui/widgets/ZNumberPlaceUnitEditor.h"

#include "gui/widgets/ZNumberPlaceEdit.h"
#include "gui/widgets/ZToolButton.h"

#include <QHBoxLayout>
#include <QMenu>

#include <cmath>

namespace ZNumberPlaceUnitEditorNs {

const char* const kUnitMultiplier = "UnitMultiplier";

} // namespace ZNumberPlaceUnitEditorNs

ZNumberPlaceUnitEditor::ZNumberPlaceUnitEditor(QWidget* parent, const QStringList& unitNames, double unitStep,
    const QIcon& leftIcon, const QIcon& rightIcon, bool rangeRail, bool convertOnUnitChange)
    : ZNumberPlaceEditor(parent, QString(), leftIcon, rightIcon, rangeRail)
    , mConvertOnUnitChange(convertOnUnitChange)
{
    if (unitNames.isEmpty())
        return;
    mUnitButton = new ZToolButton(this, 16, 0);
    mUnitButton->setObjectName(QStringLiteral("SGUnitButton"));
    mUnitButton->setText(unitNames.first());
    mUnitButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    mUnitButton->setMinimumWidth(30);
    mUnitMenu = new QMenu(this);
    for (int i = 0; i < unitNames.size(); ++i) {
        QAction* action = mUnitMenu->addAction(unitNames.at(i));
        action->setProperty(ZNumberPlaceUnitEditorNs::kUnitMultiplier, std::pow(unitStep, i));
    }
    connect(mUnitMenu, &QMenu::triggered, this, &ZNumberPlaceUnitEditor::OnUnitMenuItemTriggered);
    mUnitButton->setMenu(mUnitMenu);
    mUnitButton->setPopupMode(QToolButton::InstantPopup);
    // Where the label of a plain place editor goes.
    GetLayout()->insertWidget(1, mUnitButton);
}

bool ZNumberPlaceUnitEditor::SetNumberRange(double bottom, double top)
{
    mBaseRangeMinimum = bottom;
    mBaseRangeMaximum = top;
    return ZNumberPlaceEditor::SetNumberRange(bottom, top);
}

bool ZNumberPlaceUnitEditor::SetNumberValues(double minimum, double maximum, double value)
{
    mBaseRangeMinimum = minimum;
    mBaseRangeMaximum = maximum;
    return ZNumberPlaceEditor::SetNumberValues(minimum, maximum, value);
}

bool ZNumberPlaceUnitEditor::SetPlaceValueInfo(int minPlace, int maxPlace, int place, bool highlight)
{
    mBaseMinPlaceValue = minPlace;
    mBaseMaxPlaceValue = maxPlace;
    return ZNumberPlaceEditor::SetPlaceValueInfo(minPlace, maxPlace, place, highlight);
}

double ZNumberPlaceUnitEditor::GetDoubleValue() const
{
    ZNumberPlaceEdit* edit = GetNumberPlaceEdit();
    return edit ? edit->GetDoubleValue() * mUnitMultiplier : 0.0;
}

void ZNumberPlaceUnitEditor::SetDoubleValue(double value)
{
    if (ZNumberPlaceEdit* edit = GetNumberPlaceEdit())
        edit->SetDoubleValue(value / mUnitMultiplier);
}

bool ZNumberPlaceUnitEditor::GetUnitInfoByIndex(int index, QString& name, double& multiplier) const
{
    if (!mUnitMenu)
        return false;
    const QList<QAction*> actions = mUnitMenu->actions();
    if (index < 0 || index >= actions.size())
        return false;
    name = actions.at(index)->text();
    const QVariant factor = actions.at(index)->property(ZNumberPlaceUnitEditorNs::kUnitMultiplier);
    multiplier = factor.isValid() ? factor.toDouble() : 1.0;
    return true;
}

void ZNumberPlaceUnitEditor::ChooseUnitByIndex(int index)
{
    if (!mUnitMenu)
        return;
    const QList<QAction*> actions = mUnitMenu->actions();
    if (index < 0 || index >= actions.size())
        return;
    const QVariant factor = actions.at(index)->property(ZNumberPlaceUnitEditorNs::kUnitMultiplier);
    if (factor.isValid())
        OnUnitChanged(index, actions.at(index)->text(), factor.toDouble());
}

void ZNumberPlaceUnitEditor::OnUnitChanged(int index, const QString& name, double multiplier)
{
    const double value = GetDoubleValue();
    mUnitIndex = index;
    if (mUnitButton)
        mUnitButton->setText(name);
    const double previous = mUnitMultiplier;
    mUnitMultiplier = multiplier;
    ZNumberPlaceEdit* edit = GetNumberPlaceEdit();
    if (!edit || multiplier == previous || multiplier <= 0 || previous <= 0)
        return;
    const int placeShift = static_cast<int>(std::trunc(std::log10(multiplier / previous)));
    const int unitShift = static_cast<int>(std::trunc(std::log10(multiplier)));
    edit->SetNumberRange(mBaseRangeMinimum / multiplier, mBaseRangeMaximum / multiplier);
    edit->SetDoubleValue(value / multiplier);
    edit->SetPlaceValueAndRange(edit->GetCurrentPlaceValue() - placeShift, mBaseMinPlaceValue - unitShift,
        mBaseMaxPlaceValue - unitShift);
}

void ZNumberPlaceUnitEditor::OnUnitMenuItemTriggered(QAction* triggered)
{
    if (!mUnitMenu || !triggered)
        return;
    const int index = mUnitMenu->actions().indexOf(triggered);
    const QVariant factor = triggered->property(ZNumberPlaceUnitEditorNs::kUnitMultiplier);
    if (index < 0 || !factor.isValid())
        return;
    if (mConvertOnUnitChange)
        OnUnitChanged(index, triggered->text(), factor.toDouble());
    else
        emit UnitChanged(this, mUnitIndex, index);
}
