#include "propertybrowser/editors/ZStringLabel.h"

#include <QVariant>

ZStringLabel::ZStringLabel(QWidget* parent)
    : QLabel(parent)
{ }

void ZStringLabel::Initialize(QtProperty*, const QVariant& value)
{
    SetValue(value);
}

void ZStringLabel::SetValue(const QVariant& value)
{
    if (value.isValid() && value.canConvert<QString>())
        setText(value.toString());
}
