#include "propertybrowser/editors/ZPixmapListTypeComboBox.h"

#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QWheelEvent>

ZPixmapListTypeComboBox::ZPixmapListTypeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideRight);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ZPixmapListTypeComboBox::SlotCurrentIndexChanged);
}

void ZPixmapListTypeComboBox::Initialize(QtProperty*, const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZPixmapListType>(value))
        return;
    mValue = value.value<ZPixmapListType>();
    const bool wasBlocked = blockSignals(true);
    clear();
    for (const QString& file : qAsConst(mValue.mFileNames))
        addItem(QIcon(file), QString());
    setCurrentIndex(mValue.mCurrentIndex);
    blockSignals(wasBlocked);
}

void ZPixmapListTypeComboBox::SetValue(const QVariant& value)
{
    if (ZPropertyValueTypes::Holds<ZPixmapListType>(value))
        mValue = value.value<ZPixmapListType>();
}

void ZPixmapListTypeComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void ZPixmapListTypeComboBox::SlotCurrentIndexChanged(int index)
{
    mValue.mCurrentIndex = index;
    emit ValueChanged();
}
