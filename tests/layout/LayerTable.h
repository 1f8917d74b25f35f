#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace LvLayout {

// One project target as the build declares it: the folders its files live
// in (relative to the source root) and the project targets it may use.
struct LayerTarget
{
    QString name;
    QStringList folders;
    QStringList dependencies;
};

// The layering the build declares, read from the table that the build writes
// (one target a line: "<target>|<folder>,<folder>|<dependency>,<dependency>").
class LayerTable
{
public:
    // Adds the rows of text; false, with the reason in error, on a malformed row.
    bool Parse(const QString& text, QString* error);
    bool Read(const QString& path, QString* error);
    void Add(const LayerTarget& target);

    // The target whose folder holds the path (relative to the source root,
    // with '/'), the innermost when folders nest; empty when none does.
    QString TargetOfPath(const QString& relativePath) const;
    // True when a file of target from may include a header of target to: its
    // own target or one it declares.
    bool Allows(const QString& from, const QString& to) const;
    // Every loop of the declared dependencies, each once, as "a -> b -> a".
    QStringList Cycles() const;
    // The dependencies of api targets ("<library>_api") on anything other than
    // api targets, base and datacommon, as "<api> -> <dependency>".
    QStringList ApiDependencyViolations() const;

    const QVector<LayerTarget>& Targets() const { return mTargets; }

private:
    QVector<LayerTarget> mTargets;
    QHash<QString, int> mIndex;
};

// A quoted include of a header whose target the file's target may not use.
struct IncludeViolation
{
    QString file; // relative to the source root
    int line = 0;
    QString header;
    QString fileTarget;
    QString headerTarget;

    QString ToString() const;
};

// Reads every .h, .hpp and .cpp file under <sourceRoot>/src and returns the
// includes that cross the declared layering. Files that belong to no target
// or cannot be read are added to unmapped when it is given; filesChecked,
// when given, receives how many files were read, so a caller can tell an
// empty walk from a clean tree.
QVector<IncludeViolation> CheckIncludes(const QString& sourceRoot, const LayerTable& table,
    QStringList* unmapped = nullptr, int* filesChecked = nullptr);

} // namespace LvLayout
