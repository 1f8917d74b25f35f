#include "propertybrowser/editors/ZButtonGroupTypeComboBox.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QAbstractItemView>
#include <QWheelEvent>

ZButtonGroupTypeComboBox::ZButtonGroupTypeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideRight);
    setDuplicatesEnabled(false);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ZButtonGroupTypeComboBox::slotIndexChanged);
}

void ZButtonGroupTypeComboBox::Initialize(QtProperty* property, const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZButtonGroupType>(value))
        return;
    mValue = value.value<ZButtonGroupType>();
    const bool wasBlocked = blockSignals(true);
    clear();
    addItems(mValue.mNames);
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    setCurrentIndex(zProperty && zProperty->IsDuplicateValue() ? -1 : mValue.mCurrentIndex);
    blockSignals(wasBlocked);
}

void ZButtonGroupTypeComboBox::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZButtonGroupType>(value) || value.value<ZButtonGroupType>() == mValue)
        return;
    mValue = value.value<ZButtonGroupType>();
    const bool wasBlocked = blockSignals(true);
    setCurrentIndex(mValue.mCurrentIndex);
    blockSignals(wasBlocked);
}

void ZButtonGroupTypeComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void ZButtonGroupTypeComboBox::slotIndexChanged(int index)
{
    if (index == mValue.mCurrentIndex)
        return;
    mValue.mCurrentIndex = index;
    emit ValueChanged();
}
