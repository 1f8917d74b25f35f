#include "datacommon/naming/SensorNumberFactory.h"

#include "base/log/ZAssert.h"

#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

QStringList SensorNumberFactory::mSensorNameList;
QMap<QString, QList<int>> SensorNumberFactory::mSensorMap;

SensorNumberFactory* SensorNumberFactory::Instance()
{
    static SensorNumberFactory instance;
    return &instance;
}

bool SensorNumberFactory::SensorNameUsed(const QString& name) const
{
    return mSensorNameList.contains(name);
}

void SensorNumberFactory::AddSensorName(const QString& name)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (!mSensorNameList.contains(name))
        mSensorNameList.append(name);
}

void SensorNumberFactory::RemoveSensorName(const QString& name)
{
    Z_ASSERT(ZAssert::IsMainThread());
    mSensorNameList.removeOne(name);
}

void SensorNumberFactory::Reset()
{
    Z_ASSERT(ZAssert::IsMainThread());
    mSensorMap.clear();
    mSensorNameList.clear();
}

QString SensorNumberFactory::DisplayName(const QString& baseName, int number)
{
    return number == 1 ? baseName : QStringLiteral("%1 %2").arg(baseName).arg(number);
}

int SensorNumberFactory::GetNextNumber(const QString& name)
{
    const QString baseName = name.trimmed();
    QList<int>& numbers = mSensorMap[baseName];
    const int number = numbers.isEmpty() ? 1 : FindFreeNumber(baseName);
    numbers.append(number);
    mSensorNameList.append(DisplayName(baseName, number));
    return number;
}

int SensorNumberFactory::FindFreeNumber(const QString& baseName)
{
    QList<int>& numbers = mSensorMap[baseName];
    std::sort(numbers.begin(), numbers.end());
    // Numbers opened from a file may repeat or be 0 or negative; those are
    // passed over so that the result is never a number in the list.
    int candidate = 1;
    for (int number : numbers) {
        if (number < candidate)
            continue;
        if (number > candidate)
            break;
        ++candidate;
    }
    return candidate;
}

bool SensorNumberFactory::DeleteNumber(const QString& baseName, int number)
{
    if (number == 0)
        number = 1;
    const auto found = mSensorMap.find(baseName);
    if (found == mSensorMap.end() || !found.value().removeOne(number))
        return false;
    return mSensorNameList.removeOne(DisplayName(baseName, number));
}

void SensorNumberFactory::Save(QDomElement& element)
{
    if (element.isNull())
        return;
    QDomDocument document = element.ownerDocument();
    for (auto entry = mSensorMap.cbegin(); entry != mSensorMap.cend(); ++entry) {
        if (entry.value().isEmpty())
            continue;
        QDomElement nameElement = document.createElement(SensorTagName);
        nameElement.setAttribute(NameAttribute, entry.key());
        for (int number : entry.value()) {
            QDomElement numberElement = document.createElement(NameID);
            numberElement.setAttribute(IndexAttribute, QString::number(number));
            nameElement.appendChild(numberElement);
        }
        element.appendChild(nameElement);
    }
}

void SensorNumberFactory::Open(QDomElement& element)
{
    mSensorMap.clear();
    // The first child is read whatever its name; later siblings must be named
    // "SensorName" (and likewise "sensor" inside).
    for (QDomElement nameElement = element.firstChildElement(); !nameElement.isNull();
         nameElement = nameElement.nextSiblingElement(SensorTagName)) {
        QList<int> numbers;
        for (QDomElement numberElement = nameElement.firstChildElement(); !numberElement.isNull();
             numberElement = numberElement.nextSiblingElement(NameID)) {
            bool ok = false;
            const int number = numberElement.attribute(IndexAttribute).toInt(&ok);
            numbers.append(ok ? number : 0); // missing, malformed or out of range: 0
        }
        mSensorMap.insert(nameElement.attribute(NameAttribute), numbers);
    }
}
