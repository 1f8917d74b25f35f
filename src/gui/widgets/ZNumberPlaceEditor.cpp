#include "gui/widgets/ZNumberPlaceEditor.h"

#include "gui/widgets/ZNumberPlaceEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

ZNumberPlaceEditor::ZNumberPlaceEditor(QWidget* parent)
    : QWidget(parent)
{ }

ZNumberPlaceEditor::ZNumberPlaceEditor(
    QWidget* parent, const QString& label, const QIcon& leftIcon, const QIcon& rightIcon, bool rangeRail)
    : QWidget(parent)
{
    CreateControls(label, leftIcon, rightIcon);
    setFocusProxy(mNumberPlaceEdit);
    mNumberPlaceEdit->SetEnableRangeRail(rangeRail);
}

void ZNumberPlaceEditor::CreateControls(const QString& label, const QIcon& leftIcon, const QIcon& rightIcon)
{
    mLayout = new QHBoxLayout(this);
    mLayout->setSpacing(2);
    mLayout->setContentsMargins(0, 0, 0, 0);
    CreateNumberPlaceEdit();
    mLayout->addWidget(mNumberPlaceEdit);
    if (!label.isEmpty()) {
        mLabel = new QLabel(label, this);
        mLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        mLabel->setAlignment(Qt::AlignCenter);
        mLabel->setMinimumWidth(30);
        mLayout->addWidget(mLabel);
    }
    CreateSpinnerAndPlaceButtons(leftIcon, rightIcon);
}

void ZNumberPlaceEditor::CreateNumberPlaceEdit()
{
    mNumberPlaceEdit = new ZNumberPlaceEdit(this);
    mNumberPlaceEdit->setProperty("PleaseResetMyFocus", true);
    mNumberPlaceEdit->mRangeRail = mRailValue;
    mNumberPlaceEdit->setAlignment(Qt::AlignRight);
    mNumberPlaceEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    mNumberPlaceEdit->SetHighlightPlaceValue(false);
    mNumberPlaceEdit->SetDoubleValue(0.1);
    mNumberPlaceEdit->SetNumberRange(0.001, 100000.0);
    mNumberPlaceEdit->SetPlaceValueRange(-3, 4);
    mNumberPlaceEdit->SetPlaceValue(0);
    mNumberPlaceEdit->SetArrowKeysEnabled(true);
    connect(mNumberPlaceEdit, &ZNumberPlaceEdit::ValueChangedByTextEdit, this,
        &ZNumberPlaceEditor::OnValueChangedByTextEdit);
    connect(mNumberPlaceEdit, &ZNumberPlaceEdit::ValueChangedByArrowKey, this,
        &ZNumberPlaceEditor::OnValueChangedByArrowKey);
    connect(mNumberPlaceEdit, &ZNumberPlaceEdit::ValueChangedByWheel, this,
        &ZNumberPlaceEditor::OnValueChangedByWheel);
    connect(mNumberPlaceEdit, &ZNumberPlaceEdit::ValueChangedByConstraint, this,
        &ZNumberPlaceEditor::OnValueChangedByConstraint);
}

void ZNumberPlaceEditor::CreateSpinnerAndPlaceButtons(const QIcon& leftIcon, const QIcon& rightIcon)
{
    mSpinner = new QSpinBox(this);
    mSpinner->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    mSpinner->setMaximumWidth(14);
    mSpinner->setRange(-1, 1);
    mSpinner->setValue(0);
    mSpinner->setContextMenuPolicy(Qt::NoContextMenu);
    connect(mSpinner, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZNumberPlaceEditor::OnSpinnerSpun);
    auto makeButton = [this](const QIcon& icon, const QString& fallback) {
        auto* button = new QToolButton(this);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        if (icon.isNull())
            button->setText(fallback);
        else
            button->setIcon(icon);
        return button;
    };
    mLeftButton = makeButton(leftIcon, QStringLiteral("<"));
    mRightButton = makeButton(rightIcon, QStringLiteral(">"));
    connect(mLeftButton, &QToolButton::clicked, this, &ZNumberPlaceEditor::OnMovePlaceValueLeft);
    connect(mRightButton, &QToolButton::clicked, this, &ZNumberPlaceEditor::OnMovePlaceValueRight);
    mLayout->addWidget(mSpinner);
    if (layoutDirection() == Qt::RightToLeft) {
        mLayout->addWidget(mRightButton);
        mLayout->addWidget(mLeftButton);
    } else {
        mLayout->addWidget(mLeftButton);
        mLayout->addWidget(mRightButton);
    }
}

void ZNumberPlaceEditor::SetRailValue(bool rail)
{
    mRailValue = rail;
    if (mNumberPlaceEdit)
        mNumberPlaceEdit->mRangeRail = rail;
}

bool ZNumberPlaceEditor::SetNumberRange(int bottom, int top)
{
    return mNumberPlaceEdit && mNumberPlaceEdit->SetNumberRange(bottom, top);
}

bool ZNumberPlaceEditor::SetNumberRange(double bottom, double top)
{
    return mNumberPlaceEdit && mNumberPlaceEdit->SetNumberRange(bottom, top);
}

bool ZNumberPlaceEditor::SetNumberValues(int minimum, int maximum, int value)
{
    if (!mNumberPlaceEdit)
        return false;
    mNumberPlaceEdit->SetNumberRange(qMax(minimum, 0), maximum);
    mNumberPlaceEdit->SetIntegerValue(value);
    return true;
}

bool ZNumberPlaceEditor::SetNumberValues(double minimum, double maximum, double value)
{
    if (!mNumberPlaceEdit)
        return false;
    mNumberPlaceEdit->SetNumberRange(minimum, maximum);
    mNumberPlaceEdit->SetDoubleValue(value);
    return true;
}

bool ZNumberPlaceEditor::SetPlaceValueInfo(int minPlace, int maxPlace, int place, bool highlight)
{
    if (!mNumberPlaceEdit)
        return false;
    mNumberPlaceEdit->SetPlaceValueRange(minPlace, maxPlace);
    mNumberPlaceEdit->SetPlaceValue(place);
    mNumberPlaceEdit->SetHighlightPlaceValue(highlight);
    return true;
}

int ZNumberPlaceEditor::GetIntegerValue() const
{
    return mNumberPlaceEdit ? mNumberPlaceEdit->ZNumberEdit::GetIntegerValue() : 0;
}

double ZNumberPlaceEditor::GetDoubleValue() const
{
    return mNumberPlaceEdit ? mNumberPlaceEdit->GetDoubleValue() : 0.0;
}

void ZNumberPlaceEditor::SetDoubleValue(double value)
{
    if (mNumberPlaceEdit)
        mNumberPlaceEdit->SetDoubleValue(value);
}

void ZNumberPlaceEditor::OnValueChangedByTextEdit()
{
    emit ValueChanged(GetDoubleValue(), TypedText);
}

void ZNumberPlaceEditor::OnValueChangedByArrowKey()
{
    emit ValueChanged(GetDoubleValue(), ArrowKey);
}

void ZNumberPlaceEditor::OnValueChangedByWheel()
{
    emit ValueChanged(GetDoubleValue(), MouseWheel);
}

void ZNumberPlaceEditor::OnValueChangedByConstraint()
{
    emit ValueChanged(GetDoubleValue(), RangeChange);
}

void ZNumberPlaceEditor::OnSpinnerSpun(int value)
{
    if (value == 0 || !mNumberPlaceEdit)
        return;
    const QString before = mNumberPlaceEdit->text();
    if (value < 1)
        mNumberPlaceEdit->DecrementValue();
    else
        mNumberPlaceEdit->IncrementValue();
    mSpinner->setValue(0);
    if (mNumberPlaceEdit->text() != before)
        emit ValueChanged(GetDoubleValue(), Spinner);
}

void ZNumberPlaceEditor::OnMovePlaceValueLeft()
{
    if (!mNumberPlaceEdit)
        return;
    mNumberPlaceEdit->IncrementPlaceValue();
    mNumberPlaceEdit->setFocus(Qt::OtherFocusReason);
}

void ZNumberPlaceEditor::OnMovePlaceValueRight()
{
    if (!mNumberPlaceEdit)
        return;
    mNumberPlaceEdit->DecrementPlaceValue();
    mNumberPlaceEdit->setFocus(Qt::OtherFocusReason);
}
