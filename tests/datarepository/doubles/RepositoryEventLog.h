#pragma once

#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"
#include "support/ZEventSpy.h"

#include <QList>
#include <QString>
#include <QStringList>

// One entry of a repository's event log: the line written for the event and
// the arguments a test may look at.
struct RepositoryEvent
{
    enum class Kind { Added, Removed, Recovered, Error, Replaced, GenericTypeUnit, Other };
    struct Replacement
    {
        ExperimentUID replaced;
        ExperimentUID replacing;
        bool flag = false;
        QString replacingName;
    };

    Kind kind = Kind::Other;
    QString line;
    ZData::IRepository* sender = nullptr;
    // The source of an added, removed, recovered or generic entry.
    ZData::IDataSource* source = nullptr;
    bool recoverable = false;
    int errorCode = 0;
    Replacement replacement;
};

// Watches a repository's source events and writes one entry per event, in
// the order heard ("name" is the source's long name, "<null>" for no source):
//   "added:<name>", "removed:<name>:recoverable", "removed:<name>:final",
//   "recovered:<name>", "error:<code>", "replaced:<old>><new>",
//   "generic:<name>:<previous generic type>:<previous base unit>".
// For "replaced" the names are looked up in the repository (live, then
// deleted) during the event; an unknown identifier is written as is. A test
// may add lines of its own in between (Note). Unsubscribes when destroyed.
class RepositoryEventLog : public LvTest::ZEventJournal<RepositoryEvent>
{
public:
    using IRepository = ZData::IRepository;
    using Kind = RepositoryEvent::Kind;
    using Replacement = RepositoryEvent::Replacement;

    explicit RepositoryEventLog(IRepository& repository)
    {
        Watch(repository.DataSourceAdded, [](IRepository& sender, ZData::ZDataSourceEventArgs& args) {
            return Entry(Kind::Added, sender, QStringLiteral("added:") + NameOf(args.mSource), args.mSource);
        });
        Watch(
            repository.DataSourceRemoved, [](IRepository& sender, ZData::ZDataSourceDeletedEventArgs& args) {
                RepositoryEvent entry = Entry(Kind::Removed, sender,
                    QStringLiteral("removed:%1:%2")
                        .arg(NameOf(args.mSource),
                            args.mRecoverable ? QStringLiteral("recoverable") : QStringLiteral("final")),
                    args.mSource);
                entry.recoverable = args.mRecoverable;
                return entry;
            });
        Watch(repository.DataSourceRecovered,
            [](IRepository& sender, ZData::ZDataSourceUndeletedEventArgs& args) {
                return Entry(Kind::Recovered, sender, QStringLiteral("recovered:") + NameOf(args.mSource),
                    args.mSource);
            });
        Watch(repository.RepositoryError, [](IRepository& sender, ZData::RepositoryErrorEventArgs& args) {
            RepositoryEvent entry
                = Entry(Kind::Error, sender, QStringLiteral("error:%1").arg(args.mErrorCode));
            entry.errorCode = args.mErrorCode;
            return entry;
        });
        Watch(repository.DataSourceReplaced,
            [&repository](IRepository& sender, ZData::ZDataSourceReplacedEventArgs& args) {
                RepositoryEvent entry = Entry(Kind::Replaced, sender,
                    QStringLiteral("replaced:%1>%2")
                        .arg(
                            NameById(repository, args.mReplacedID), NameById(repository, args.mReplacingID)));
                entry.replacement = { args.mReplacedID, args.mReplacingID, args.mFlag, args.mReplacingName };
                return entry;
            });
        Watch(repository.DataSourceGenericTypeUnitChanged,
            [](IRepository& sender, ZData::ZDataSourceGenericTypeUnitChangedArgs& args) {
                return Entry(Kind::GenericTypeUnit, sender,
                    QStringLiteral("generic:%1:%2:%3")
                        .arg(NameOf(args.mSource))
                        .arg(args.mPreviousGenericType)
                        .arg(args.mPreviousBaseUnit),
                    args.mSource);
            });
    }

    // Adds a line of the test's own between the repository's.
    void Note(const QString& line)
    {
        RepositoryEvent entry;
        entry.line = line;
        Append(std::move(entry));
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const RepositoryEvent& entry : *this)
            lines.append(entry.line);
        return lines;
    }
    // The source of each added, removed, recovered and generic entry, in order.
    QList<ZData::IDataSource*> Sources() const
    {
        QList<ZData::IDataSource*> sources;
        for (const RepositoryEvent& entry : *this)
            if (entry.kind == Kind::Added || entry.kind == Kind::Removed || entry.kind == Kind::Recovered
                || entry.kind == Kind::GenericTypeUnit)
                sources.append(entry.source);
        return sources;
    }
    QList<bool> RecoverableFlags() const
    {
        QList<bool> flags;
        for (const RepositoryEvent& entry : *this)
            if (entry.kind == Kind::Removed)
                flags.append(entry.recoverable);
        return flags;
    }
    QList<int> ErrorCodes() const
    {
        QList<int> codes;
        for (const RepositoryEvent& entry : *this)
            if (entry.kind == Kind::Error)
                codes.append(entry.errorCode);
        return codes;
    }
    QList<Replacement> Replacements() const
    {
        QList<Replacement> replacements;
        for (const RepositoryEvent& entry : *this)
            if (entry.kind == Kind::Replaced)
                replacements.append(entry.replacement);
        return replacements;
    }
    // The sender of every repository entry.
    QList<IRepository*> Senders() const
    {
        QList<IRepository*> senders;
        for (const RepositoryEvent& entry : *this)
            if (entry.kind != Kind::Other)
                senders.append(entry.sender);
        return senders;
    }

private:
    static RepositoryEvent Entry(
        Kind kind, IRepository& sender, const QString& line, ZData::IDataSource* source = nullptr)
    {
        RepositoryEvent entry;
        entry.kind = kind;
        entry.line = line;
        entry.sender = &sender;
        entry.source = source;
        return entry;
    }
    static QString NameOf(ZData::IDataSource* source)
    {
        return source ? source->GetLongName() : QStringLiteral("<null>");
    }
    static QString NameById(IRepository& repository, const ExperimentUID& id)
    {
        ZData::IDataSource* source = repository.GetDataSource(id);
        if (!source)
            source = repository.GetDeletedDataSource(id);
        return source ? source->GetLongName() : id.toString();
    }
};
