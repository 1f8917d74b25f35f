#include "LayerTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace LvLayout {

bool LayerTable::Parse(const QString& text, QString* error)
{
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        const QString row = rows.at(i).trimmed();
        if (row.isEmpty())
            continue;
        const QStringList fields = row.split(QLatin1Char('|'));
        if (fields.size() != 3 || fields.at(0).isEmpty() || fields.at(1).isEmpty()) {
            if (error)
                *error = QStringLiteral("row %1 is not <target>|<folders>|<dependencies>: %2")
                             .arg(i + 1)
                             .arg(row);
            return false;
        }
        LayerTarget target;
        target.name = fields.at(0);
        target.folders = fields.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        target.dependencies = fields.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        Add(target);
    }
    return true;
}

bool LayerTable::Read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return Parse(QString::fromUtf8(file.readAll()), error);
}

void LayerTable::Add(const LayerTarget& target)
{
    mIndex.insert(target.name, mTargets.size());
    mTargets.append(target);
}

QString LayerTable::TargetOfPath(const QString& relativePath) const
{
    QString found;
    int foundLength = -1;
    for (const LayerTarget& target : mTargets) {
        for (const QString& folder : target.folders) {
            if (folder.size() > foundLength && relativePath.startsWith(folder + QLatin1Char('/'))) {
                found = target.name;
                foundLength = folder.size();
            }
        }
    }
    return found;
}

bool LayerTable::Allows(const QString& from, const QString& to) const
{
    if (from == to)
        return true;
    const auto it = mIndex.constFind(from);
    return it != mIndex.constEnd() && mTargets.at(*it).dependencies.contains(to);
}

QStringList LayerTable::Cycles() const
{
    // Depth-first search; an edge back to a target still on the path closes a
    // loop. Each loop is written from its smallest name so that it is reported
    // once, whichever target the search entered it from.
    enum State { Unvisited, OnPath, Done };
    QHash<QString, State> state;
    QStringList path;
    QSet<QString> seen;
    QStringList cycles;
    std::function<void(const QString&)> visit = [&](const QString& name) {
        state.insert(name, OnPath);
        path.append(name);
        const auto it = mIndex.constFind(name);
        if (it != mIndex.constEnd()) {
            for (const QString& next : mTargets.at(*it).dependencies) {
                if (!mIndex.contains(next))
                    continue; // not a project target
                const State nextState = state.value(next, Unvisited);
                if (nextState == Unvisited) {
                    visit(next);
                } else if (nextState == OnPath) {
                    QStringList loop = path.mid(path.indexOf(next));
                    const auto smallest = std::min_element(loop.begin(), loop.end());
                    std::rotate(loop.begin(), smallest, loop.end());
                    loop.append(loop.first());
                    const QString text = loop.join(QStringLiteral(" -> "));
                    if (!seen.contains(text)) {
                        seen.insert(text);
                        cycles.append(text);
                    }
                }
            }
        }
        path.removeLast();
        state.insert(name, Done);
    };
    for (const LayerTarget& target : mTargets) {
        if (state.value(target.name, Unvisited) == Unvisited)
            visit(target.name);
    }
    return cycles;
}

QStringList LayerTable::ApiDependencyViolations() const
{
    const auto isApi = [](const QString& name) { return name.endsWith(QLatin1String("_api")); };
    QStringList violations;
    for (const LayerTarget& target : mTargets) {
        if (!isApi(target.name))
            continue;
        for (const QString& dependency : target.dependencies) {
            // Third-party targets ("Qt5::Core") are not layered.
            if (isApi(dependency) || dependency == QLatin1String("base")
                || dependency == QLatin1String("datacommon") || dependency.contains(QLatin1String("::")))
                continue;
            violations.append(target.name + QStringLiteral(" -> ") + dependency);
        }
    }
    return violations;
}

QString IncludeViolation::ToString() const
{
    return QStringLiteral("%1:%2: includes \"%3\" of %4, which %5 does not declare")
        .arg(file)
        .arg(line)
        .arg(header, headerTarget, fileTarget);
}

QVector<IncludeViolation> CheckIncludes(
    const QString& sourceRoot, const LayerTable& table, QStringList* unmapped, int* filesChecked)
{
    static const QRegularExpression includePattern(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QDir root(sourceRoot);
    QStringList files;
    QDirIterator it(root.filePath(QStringLiteral("src")),
        { QStringLiteral("*.h"), QStringLiteral("*.hpp"), QStringLiteral("*.cpp") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();

    QVector<IncludeViolation> violations;
    if (filesChecked)
        *filesChecked = 0;
    for (const QString& file : qAsConst(files)) {
        const QString fileTarget = table.TargetOfPath(file);
        if (fileTarget.isEmpty()) {
            if (unmapped)
                unmapped->append(file);
            continue;
        }
        QFile source(root.filePath(file));
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (unmapped)
                unmapped->append(file + QStringLiteral(" (unreadable)"));
            continue;
        }
        if (filesChecked)
            ++*filesChecked;
        QTextStream in(&source);
        int lineNumber = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++lineNumber;
            const QRegularExpressionMatch match = includePattern.match(line);
            if (!match.hasMatch())
                continue;
            const QString header = match.captured(1);
            // A header beside the including file belongs to the file's own
            // folder; every other project header is named from src/.
            const QString besideFile = QFileInfo(file).path() + QLatin1Char('/') + header;
            QString headerPath = QStringLiteral("src/") + header;
            if (!root.exists(headerPath) && root.exists(besideFile))
                headerPath = QDir::cleanPath(besideFile);
            const QString headerTarget = table.TargetOfPath(headerPath);
            if (headerTarget.isEmpty() || table.Allows(fileTarget, headerTarget))
                continue; // not a project header, or one the file may use
            violations.append({ file, lineNumber, header, fileTarget, headerTarget });
        }
    }
    return violations;
}

} // namespace LvLayout
