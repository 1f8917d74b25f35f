#include "propertybrowser/editors/ZFontEditWidget.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/EditorKeys.h"
#include "propertybrowser/editors/ZFontButton.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

ZFontEditWidget::ZFontEditWidget(QWidget* parent)
    : QWidget(parent)
    , mSwatch(new QLabel(this))
    , mText(new QLabel(this))
    , mButton(new ZFontButton(this))
{
    ShowFont();
    mButton->setText(tr("..."));
    setFocusProxy(mButton);
    setFocusPolicy(mButton->focusPolicy());
    mButton->installEventFilter(this);
    connect(mButton, &ZFontButton::FinishedEditingFont, this, &ZFontEditWidget::FinishedEditingFont);
    auto* layout = new QHBoxLayout(this);
    PropertyUtils::SetupTreeViewEditorMargin(layout);
    layout->setSpacing(0);
    layout->addWidget(mSwatch);
    layout->addWidget(mText);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    layout->addWidget(mButton);
}

void ZFontEditWidget::ShowFont()
{
    mSwatch->setPixmap(PropertyUtils::FontValuePixmap(mValue));
    mText->setText(PropertyUtils::FontValueText(mValue));
}

void ZFontEditWidget::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || value.userType() != QMetaType::QFont)
        return;
    const QFont font = value.value<QFont>();
    mButton->SetFont(font);
    SetValue(value);
    if (zProperty->IsDuplicateValue())
        mText->setText(PropertyUtils::GetMixedValueFormat().arg(PropertyUtils::FontValueText(font)));
}

void ZFontEditWidget::SetValue(const QVariant& value)
{
    if (value.userType() != QMetaType::QFont)
        return;
    const QFont font = value.value<QFont>();
    if (font == mValue)
        return;
    mValue = font;
    ShowFont();
}

bool ZFontEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mButton && EditorKeys::PassToBrowser(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ZFontEditWidget::FinishedEditingFont()
{
    SetValue(QVariant(mButton->GetFont()));
    emit ValueChanged();
}
