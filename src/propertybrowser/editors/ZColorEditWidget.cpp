#include "propertybrowser/editors/ZColorEditWidget.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/EditorKeys.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QApplication>
#include <QBrush>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

ZColorEditWidget::ZColorEditWidget(QWidget* parent)
    : QWidget(parent)
    , mSwatch(new QLabel(this))
    , mText(new QLabel(this))
    , mButton(new QToolButton(this))
{
    mSwatch->setPixmap(PropertyUtils::BrushValuePixmap(QBrush(mValue)));
    mButton->setText(QStringLiteral("..."));
    mButton->installEventFilter(this);
    connect(mButton, &QToolButton::clicked, this, &ZColorEditWidget::buttonClicked);
    setFocusProxy(mButton);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    auto* layout = new QHBoxLayout(this);
    PropertyUtils::SetupTreeViewEditorMargin(layout);
    layout->setSpacing(0);
    layout->addWidget(mSwatch);
    layout->addWidget(mText);
    layout->addWidget(mButton);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
}

void ZColorEditWidget::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    SetValue(value);
    mCaption = zProperty->displayName();
    if (zProperty->IsDuplicateValue())
        mText->setText(PropertyUtils::sMixedValueLabel);
}

void ZColorEditWidget::SetValue(const QVariant& value)
{
    if (value.userType() != QMetaType::QColor)
        return;
    mText->setText(QString());
    const QColor color = value.value<QColor>();
    if (color == mValue)
        return;
    mValue = color;
    mSwatch->setPixmap(PropertyUtils::BrushValuePixmap(QBrush(mValue)));
}

bool ZColorEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mButton && EditorKeys::PassToBrowser(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ZColorEditWidget::buttonClicked()
{
    const QColor color = QColorDialog::getColor(mValue, QApplication::activeWindow(), mCaption);
    if (!color.isValid())
        return;
    SetValue(QVariant(color));
    emit ValueChanged();
}
