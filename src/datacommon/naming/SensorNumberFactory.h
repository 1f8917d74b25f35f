#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QDomElement;

// The process-wide registry of sensor display names in use, and per base
// sensor name of the numbers handed out, so that several sensors of one kind
// get distinct names ("Force", "Force 2", ...). The hardware hub asks it
// whether a name is taken, interfaces register their sensors' names when
// opened, renames swap names, and a new experiment empties it. All state is
// static; Instance() gives the object the operations are called on. Main
// thread only; no lock.
class SensorNumberFactory
{
public:
    static inline const QString SensorTagName = QStringLiteral("SensorName");
    static inline const QString NameAttribute = QStringLiteral("value");
    static inline const QString NameID = QStringLiteral("sensor");
    static inline const QString IndexAttribute = QStringLiteral("index");

    static SensorNumberFactory* Instance();

    SensorNumberFactory(const SensorNumberFactory&) = delete;
    SensorNumberFactory& operator=(const SensorNumberFactory&) = delete;

    // Exact, case-sensitive.
    bool SensorNameUsed(const QString& name) const;
    // Appends the name unless it is registered already.
    void AddSensorName(const QString& name);
    // Removes the first occurrence; nothing when absent.
    void RemoveSensorName(const QString& name);
    // Forgets all names and numbers.
    void Reset();

    // Hands out the next number for the trimmed name and registers its display
    // name: the base name for 1, "<base> <n>" otherwise.
    int GetNextNumber(const QString& name);
    // Sorts the base name's numbers ascending and returns the smallest
    // positive number missing from them.
    int FindFreeNumber(const QString& baseName);
    // Takes a number back (0 means 1) and unregisters its display name; true
    // when that display name was registered. baseName is not trimmed.
    bool DeleteNumber(const QString& baseName, int number);

    // One "SensorName" element (attribute "value": the base name) per base
    // name with numbers, holding one "sensor" element (attribute "index")
    // per number. Open replaces the numbers; the names in use stay.
    static void Save(QDomElement& element);
    static void Open(QDomElement& element);

private:
    SensorNumberFactory() = default;
    ~SensorNumberFactory() = default;

    static QString DisplayName(const QString& baseName, int number);

    static QStringList mSensorNameList;
    static QMap<QString, QList<int>> mSensorMap;
};
