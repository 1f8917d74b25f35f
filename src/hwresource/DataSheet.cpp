#include "hwresource/DataSheet.h"

#include <QDomElement>
#include <QString>

int DataSheet::GetVersion(const char* text)
{
    if (text == nullptr)
        return 0;
    unsigned int major = 0;
    unsigned int minor = 0;
    bool afterPoint = false;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            unsigned int& number = afterPoint ? minor : major;
            number = number * 10 + static_cast<unsigned int>(c - '0');
        }
    }
    // At most four digits each: no overflow; the major keeps its low 16 bits.
    return static_cast<int>(((major & 0xFFFFu) << 16) + minor);
}

QDomElement DataSheet::FindMeasurement(QDomElement& sensorElement, int measurementID)
{
    for (QDomElement child = sensorElement.firstChildElement(QStringLiteral("Measurement")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Measurement"))) {
        bool ok = false;
        const int id = child.attribute(QStringLiteral("ID")).toInt(&ok, 10);
        if (ok && id == measurementID)
            return child;
    }
    return QDomElement();
}
