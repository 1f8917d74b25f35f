#include "propertybrowser/editors/ZPhysicalQuantityEditor.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/units/IUnitNameSource.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

ZPhysicalQuantityEditor::ZPhysicalQuantityEditor(QWidget* parent)
    : QWidget(parent)
{
    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setHandleWidth(3);
    mSpinBox = new QDoubleSpinBox(mSplitter);
    mUnitButton = new QToolButton(mSplitter);
    mSplitter->addWidget(mSpinBox);
    mSplitter->addWidget(mUnitButton);
    mSplitter->show();
    connect(mSpinBox.data(), qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &ZPhysicalQuantityEditor::slotDoubleValueChanged);
}

ZPhysicalQuantityEditor::~ZPhysicalQuantityEditor() = default;

void ZPhysicalQuantityEditor::Initialize(QtProperty*, const QVariant& value)
{
    SetValue(value);
}

void ZPhysicalQuantityEditor::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZPhysicalQuantity>(value))
        return;
    mValue = value.value<ZPhysicalQuantity>();
    if (!mSpinBox)
        return;
    const bool wasBlocked = mSpinBox->blockSignals(true);
    if (mValue.IsImaginary()) {
        // A spin box bounds not-a-number to its maximum; the text says what
        // the value is instead, until a number is typed.
        mSpinBox->setValue(ZDoubleHelper::Nan);
        if (auto* line = mSpinBox->findChild<QLineEdit*>())
            line->setText(ZNumberFormatter::mNotANumber);
    } else {
        mSpinBox->setValue(mValue.GetNumber());
    }
    mSpinBox->blockSignals(wasBlocked);
    if (mUnitButton)
        mUnitButton->setText(IUnitNameSource::LocalizedUnitNameOrEmpty(mValue.GetUnit()));
}

void ZPhysicalQuantityEditor::slotDoubleValueChanged(double number)
{
    // The number keeps the unit that is shown beside it.
    mValue = ZPhysicalQuantity(number, mValue.GetUnit());
    emit ValueChanged();
}

void ZPhysicalQuantityEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mSplitter)
        mSplitter->setGeometry(0, 0, width(), height());
}
