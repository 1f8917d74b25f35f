#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QList>
#include <QString>
#include <QStringList>

// Hears a repository's events and writes one line per event, in the order
// heard ("name" is the source's long name, "<null>" for no source):
//   "added:<name>", "removed:<name>:recoverable", "removed:<name>:final",
//   "recovered:<name>", "error:<code>", "replaced:<old>><new>",
//   "generic:<name>:<previous generic type>:<previous base unit>".
// For "replaced" the names are looked up in the repository (live, then
// deleted) at the time of the event; an unknown identifier is written as is.
// The raw arguments are kept beside the lines. Unsubscribes when destroyed.
class RepositoryEventRecorder : public ZEventHandlerHost
{
public:
    using IRepository = ZData::IRepository;

    explicit RepositoryEventRecorder(IRepository& repository)
        : mRepository(repository)
    {
        repository.DataSourceAdded.AddDelegate(
            ZTwoArgDelegate<RepositoryEventRecorder, RepositoryEventRecorder, IRepository&,
                ZData::ZDataSourceEventArgs&>(this, &RepositoryEventRecorder::OnAdded));
        repository.DataSourceRemoved.AddDelegate(
            ZTwoArgDelegate<RepositoryEventRecorder, RepositoryEventRecorder, IRepository&,
                ZData::ZDataSourceDeletedEventArgs&>(this, &RepositoryEventRecorder::OnRemoved));
        repository.DataSourceRecovered.AddDelegate(
            ZTwoArgDelegate<RepositoryEventRecorder, RepositoryEventRecorder, IRepository&,
                ZData::ZDataSourceUndeletedEventArgs&>(this, &RepositoryEventRecorder::OnRecovered));
        repository.RepositoryError.AddDelegate(
            ZTwoArgDelegate<RepositoryEventRecorder, RepositoryEventRecorder, IRepository&,
                ZData::RepositoryErrorEventArgs&>(this, &RepositoryEventRecorder::OnError));
        repository.DataSourceReplaced.AddDelegate(
            ZTwoArgDelegate<RepositoryEventRecorder, RepositoryEventRecorder, IRepository&,
                ZData::ZDataSourceReplacedEventArgs&>(this, &RepositoryEventRecorder::OnReplaced));
        repository.DataSourceGenericTypeUnitChanged.AddDelegate(ZTwoArgDelegate<RepositoryEventRecorder,
            RepositoryEventRecorder, IRepository&, ZData::ZDataSourceGenericTypeUnitChangedArgs&>(
            this, &RepositoryEventRecorder::OnGenericTypeUnitChanged));
    }

    struct Replacement
    {
        ExperimentUID replaced;
        ExperimentUID replacing;
        bool flag;
        QString replacingName;
    };

    QStringList mLog;
    // The source of each added, removed, recovered and generic line, in order.
    QList<ZData::IDataSource*> mSources;
    QList<bool> mRecoverableFlags;
    QList<int> mErrorCodes;
    QList<Replacement> mReplacements;
    // Every sender, one per line.
    QList<IRepository*> mSenders;

    void Clear()
    {
        mLog.clear();
        mSources.clear();
        mRecoverableFlags.clear();
        mErrorCodes.clear();
        mReplacements.clear();
        mSenders.clear();
    }

    static QString NameOf(ZData::IDataSource* source)
    {
        return source ? source->GetLongName() : QStringLiteral("<null>");
    }

    void OnAdded(IRepository& sender, ZData::ZDataSourceEventArgs& args)
    {
        Note(sender, QStringLiteral("added:") + NameOf(args.mSource));
        mSources.append(args.mSource);
    }
    void OnRemoved(IRepository& sender, ZData::ZDataSourceDeletedEventArgs& args)
    {
        Note(sender,
            QStringLiteral("removed:%1:%2")
                .arg(NameOf(args.mSource),
                    args.mRecoverable ? QStringLiteral("recoverable") : QStringLiteral("final")));
        mSources.append(args.mSource);
        mRecoverableFlags.append(args.mRecoverable);
    }
    void OnRecovered(IRepository& sender, ZData::ZDataSourceUndeletedEventArgs& args)
    {
        Note(sender, QStringLiteral("recovered:") + NameOf(args.mSource));
        mSources.append(args.mSource);
    }
    void OnError(IRepository& sender, ZData::RepositoryErrorEventArgs& args)
    {
        Note(sender, QStringLiteral("error:%1").arg(args.mErrorCode));
        mErrorCodes.append(args.mErrorCode);
    }
    void OnReplaced(IRepository& sender, ZData::ZDataSourceReplacedEventArgs& args)
    {
        Note(sender,
            QStringLiteral("replaced:%1>%2").arg(NameById(args.mReplacedID), NameById(args.mReplacingID)));
        mReplacements.append({ args.mReplacedID, args.mReplacingID, args.mFlag, args.mReplacingName });
    }
    void OnGenericTypeUnitChanged(IRepository& sender, ZData::ZDataSourceGenericTypeUnitChangedArgs& args)
    {
        Note(sender,
            QStringLiteral("generic:%1:%2:%3")
                .arg(NameOf(args.mSource))
                .arg(args.mPreviousGenericType)
                .arg(args.mPreviousBaseUnit));
        mSources.append(args.mSource);
    }

private:
    void Note(IRepository& sender, const QString& line)
    {
        mLog.append(line);
        mSenders.append(&sender);
    }
    QString NameById(const ExperimentUID& id)
    {
        ZData::IDataSource* source = mRepository.GetDataSource(id);
        if (!source)
            source = mRepository.GetDeletedDataSource(id);
        return source ? source->GetLongName() : id.toString();
    }

    IRepository& mRepository;
};
