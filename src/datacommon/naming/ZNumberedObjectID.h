#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QDomElement;

namespace Namespaces {

// Names of the namespaces of the data model; the application adds its own.
namespace Namespace {
inline const QString None = QStringLiteral("None");
inline const QString Run = QStringLiteral("Run");
inline const QString Trial = QStringLiteral("Trial");
inline const QString RunParameter = QStringLiteral("RunParameter");
inline const QString TrialParameter = QStringLiteral("TrialParameter");
inline const QString CalibrationRun = QStringLiteral("CalibrationRun");
} // namespace Namespace

// Element and attribute names of the "NameFactory" section.
namespace XTag {
inline const QString Namespace = QStringLiteral("namespace");
inline const QString NameID = QStringLiteral("nameID");
inline const QString NameAttribute = QStringLiteral("name");
inline const QString ValueAttribute = QStringLiteral("value");
} // namespace XTag

// The number of a run, trial, parameter or other numbered object, unique
// within its namespace ("Run" 1, 2, 3 ...); 0 means none.
//
// The class also keeps the process-wide registry of the numbers handed out
// per namespace and of deleted numbers that undo may bring back. The registry
// is used from the main thread only (no lock), emptied for every new
// experiment, and saved to and opened from the experiment file so that
// numbering continues where it stopped.
class ZNumberedObjectID
{
public:
    static const ZNumberedObjectID Null;

    // Number 0 in "None".
    ZNumberedObjectID();
    // That number in "None".
    explicit ZNumberedObjectID(unsigned int number);
    explicit ZNumberedObjectID(int number);
    // Hands out a new number in the namespace (see Create).
    explicit ZNumberedObjectID(const QString& nameSpace);
    // That pair, without touching the registry.
    ZNumberedObjectID(const QString& nameSpace, unsigned int number);

    static ZNumberedObjectID FromValue(const QString& nameSpace, unsigned int number);
    // Hands out GetNextObjectNumber(nameSpace): appends it to the namespace's
    // created numbers and takes it out of the recycled ones.
    static ZNumberedObjectID Create(const QString& nameSpace);

    bool operator==(const ZNumberedObjectID& other) const;
    bool operator!=(const ZNumberedObjectID& other) const;
    operator unsigned int() const { return mNumber; }
    unsigned int GetValue() const { return mNumber; }
    QString GetNamespace() const { return mNamespace; }

    // One more than the largest number handed out in the namespace, 1 when
    // there is none.
    static unsigned int GetNextObjectNumber(const QString& nameSpace);
    unsigned int GetNextObjectNumber() const;
    // The number handed out last in this namespace (the last of its created
    // list), 0 when none.
    unsigned int LastCreated() const;

    // Takes this number out of its namespace. With keepRecyclable it goes to
    // the recycled numbers so that Restore can bring it back; without, it is
    // dropped from both lists. A number that was not handed out is logged
    // and left alone.
    void Delete(bool keepRecyclable);
    static void Delete(const ZNumberedObjectID& id, bool keepRecyclable);
    // The same for a namespace and a number, without the log line for a
    // number that is not handed out.
    static void Delete(const QString& nameSpace, unsigned int number, bool keepRecyclable);

    bool IsRecycled() const;
    static bool IsRecycled(const QString& nameSpace, unsigned int number);
    // Moves a recycled number back to the created numbers at its sorted place.
    void Restore();

    static bool namespaceExists(const QString& nameSpace);
    // Copies of the namespace's lists; both come into being, empty, on first
    // use of the namespace.
    static QList<unsigned int> createdIDs(const QString& nameSpace);
    static QList<unsigned int> recycledIDs(const QString& nameSpace);

    // Forgets every namespace.
    static void Reset();

    // The "NameFactory" section: one "namespace" element per namespace with
    // one "nameID" per created number. Recycled numbers are not saved. Open
    // starts with Reset.
    static void Save(QDomElement& section);
    static void Open(QDomElement& section);

private:
    using NumberLists = QMap<QString, QList<unsigned int>>;

    // Empties the registry when the process ends.
    struct Cleanup
    {
        ~Cleanup();
    };

    static QList<unsigned int>& CreatedList(const QString& nameSpace);
    static QList<unsigned int>& RecycledList(const QString& nameSpace);

    static NumberLists _sCreatedIDs;
    static NumberLists _sRecycledIDs;
    static Cleanup sCleanup;

    unsigned int mNumber = 0;
    QString mNamespace;
};

} // namespace Namespaces
