#include "propertybrowser/editors/ZBoolEdit.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSpacerItem>

ZBoolEdit::ZBoolEdit(QWidget* parent)
    : QWidget(parent)
    , mCheckBox(new QCheckBox(this))
{
    auto* layout = new QHBoxLayout(this);
    PropertyUtils::SetupTreeViewEditorMargin(layout);
    layout->addWidget(mCheckBox);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    connect(mCheckBox, &QCheckBox::toggled, this, &ZBoolEdit::slotToggled);
    setFocusProxy(mCheckBox);
}

void ZBoolEdit::Initialize(QtProperty* property, const QVariant& value)
{
    SetValue(value);
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (zProperty && zProperty->IsDuplicateValue())
        mCheckBox->setText(PropertyUtils::sMixedValueLabel);
}

void ZBoolEdit::SetValue(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<bool>())
        return;
    mCheckBox->setText(QString());
    mCheckBox->setChecked(value.toBool());
}

Qt::CheckState ZBoolEdit::checkState() const
{
    return mCheckBox->checkState();
}

void ZBoolEdit::setCheckState(Qt::CheckState state)
{
    mCheckBox->setCheckState(state);
}

bool ZBoolEdit::isChecked() const
{
    return mCheckBox->isChecked();
}

bool ZBoolEdit::blockCheckBoxSignals(bool block)
{
    return mCheckBox->blockSignals(block);
}

void ZBoolEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton) {
        mCheckBox->click();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZBoolEdit::slotToggled(bool)
{
    emit ValueChanged();
}
