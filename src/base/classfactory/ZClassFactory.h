#pragma once

#include <QMap>
#include <QString>

class QObject;

// Creates objects from a class name. Display types register a creator under
// their class name while the program starts; the workbook later creates a
// display from the class name stored in a saved page. The single factory is
// built on first use and lives until process exit. Filled and read on the
// main thread; no lock.
class ZClassFactory
{
public:
    using ClassCreator = void* (*)();
    using DisplayClassCreator = QObject* (*)();

    static ZClassFactory* Instance();

    ZClassFactory(const ZClassFactory&) = delete;
    ZClassFactory& operator=(const ZClassFactory&) = delete;

    // The first creator registered under a name stays; later registrations of
    // the same name, and null creators, are ignored.
    void RegisterClass(const QString& name, ClassCreator creator);
    void RegisterDisplayClass(const QString& name, DisplayClassCreator creator);

    // A new object owned by the caller, or null for a name nobody registered.
    // Names are compared exactly (case-sensitive).
    void* CreateClassObject(const QString& name) const;
    QObject* CreateDisplayClassObject(const QString& name) const;

private:
    ZClassFactory() = default;

    QMap<QString, ClassCreator> mClassCreators;
    QMap<QString, DisplayClassCreator> mDisplayClassCreators;
};
