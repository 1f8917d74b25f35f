#include "propertybrowser/editors/EditorAttributes.h"

#include "propertybrowser/managers/ZProperty.h"

#include <QVariant>

ZProperty* EditorAttributes::AsZProperty(QtProperty* property)
{
    return dynamic_cast<ZProperty*>(property);
}

bool EditorAttributes::ReadInt(const ZProperty& property, const QString& name, int& out)
{
    const QVariant value = property.GetAttribute(name);
    if (!value.isValid())
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        out = number;
    return ok;
}

bool EditorAttributes::ReadDouble(const ZProperty& property, const QString& name, double& out)
{
    const QVariant value = property.GetAttribute(name);
    if (!value.isValid())
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        out = number;
    return ok;
}

bool EditorAttributes::ReadString(const ZProperty& property, const QString& name, QString& out)
{
    const QVariant value = property.GetAttribute(name);
    if (!value.isValid() || !value.canConvert<QString>())
        return false;
    out = value.toString();
    return true;
}
