#include "propertybrowser/editors/ZDirEditor.h"

#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>

ZDirEditor::ZDirEditor(QWidget* parent)
    : QFrame(parent)
    , mLineEdit(new QLineEdit(this))
    , mOpenButton(new ZToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    mLineEdit->setReadOnly(true);
    mLineEdit->setFrame(false);
    mLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(mLineEdit);
    mOpenButton->setObjectName(QStringLiteral("ZDirEditorOpenButton"));
    mOpenButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    mOpenButton->setAutoRaise(true);
    mOpenButton->setCheckable(false);
    mOpenButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mOpenButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    layout->addWidget(mOpenButton);
    connect(mOpenButton, &QToolButton::clicked, this, &ZDirEditor::SlotClicked);
}

void ZDirEditor::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<QDir>(value))
        return;
    mValue = value.value<QDir>();
    mFileDialogOptions = zProperty->GetFileDialogOptions();
    mFileDialogFilters = zProperty->GetFileDialogFilters();
    mCaption = zProperty->displayName();
    if (!zProperty->GetIcon().isNull())
        mOpenButton->setIcon(zProperty->GetIcon());
    UpdateText();
}

void ZDirEditor::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<QDir>(value))
        return;
    mValue = value.value<QDir>();
    UpdateText();
}

void ZDirEditor::UpdateText()
{
    const QString path = mValue.absolutePath();
    setToolTip(path);
    mLineEdit->setToolTip(path);
    const QMargins margins = mLineEdit->textMargins();
    const int width = mLineEdit->width() - margins.left() - margins.right();
    mLineEdit->setText(fontMetrics().elidedText(path, Qt::ElideMiddle, width));
}

void ZDirEditor::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdateText();
}

void ZDirEditor::SlotClicked()
{
    const QFileDialog::Options options(mFileDialogOptions);
    const QString path = options.testFlag(QFileDialog::ShowDirsOnly)
        ? QFileDialog::getExistingDirectory(this, mCaption, mValue.absolutePath(), options)
        : QFileDialog::getOpenFileName(
            this, mCaption, mValue.absolutePath(), mFileDialogFilters, nullptr, options);
    if (path.isEmpty())
        return;
    setToolTip(path);
    mLineEdit->setToolTip(path);
    mValue = QDir(path);
    emit ValueChanged();
}
