#include "propertybrowser/editors/ZListTypeComboBox.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QAbstractItemView>
#include <QWheelEvent>

ZListTypeComboBox::ZListTypeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideRight);
    setDuplicatesEnabled(false);
    connect(
        this, qOverload<int>(&QComboBox::currentIndexChanged), this, &ZListTypeComboBox::slotIndexChanged);
}

void ZListTypeComboBox::Initialize(QtProperty* property, const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZListType>(value))
        return;
    mValue = value.value<ZListType>();
    const bool wasBlocked = blockSignals(true);
    clear();
    addItems(mValue.mNames);
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    setCurrentIndex(zProperty && zProperty->IsDuplicateValue() ? count() - 1 : mValue.mCurrentIndex);
    blockSignals(wasBlocked);
}

void ZListTypeComboBox::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZListType>(value) || value.value<ZListType>() == mValue)
        return;
    mValue = value.value<ZListType>();
    const bool wasBlocked = blockSignals(true);
    setCurrentIndex(mValue.mCurrentIndex);
    blockSignals(wasBlocked);
}

void ZListTypeComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void ZListTypeComboBox::slotIndexChanged(int index)
{
    if (index == mValue.mCurrentIndex)
        return;
    mValue.mCurrentIndex = index;
    emit ValueChanged();
}
