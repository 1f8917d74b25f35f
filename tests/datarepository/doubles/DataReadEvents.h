#pragma once

#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "support/ZEventSpy.h"

#include <QList>
#include <QString>
#include <QStringList>

// One event of the four a read relays: what was heard ("changed 1-3",
// "begin", "end", "stats"), the sender and the argument object it came with.
struct DataReadEvent
{
    QString what;
    ZData::IDataRead* sender = nullptr;
    const void* args = nullptr;
};

// Hears a read's values-changed, frame-begin, frame-end and statistics events,
// in order. With a log, each event also appends "<prefix><what>" to it, beside
// the lines the test's other parts write there.
class DataReadEvents : public LvTest::ZEventJournal<DataReadEvent>
{
public:
    explicit DataReadEvents(ZData::IDataRead& read, QStringList* log = nullptr, const QString& prefix = {})
    {
        const auto heard = [log, prefix](const QString& what, ZData::IDataRead& sender, const void* args) {
            if (log)
                log->append(prefix + what);
            return DataReadEvent { what, &sender, args };
        };
        Watch(read.DataValuesChanged, [heard](ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) {
            return heard(
                QStringLiteral("changed %1-%2").arg(args.mFirstIndex).arg(args.mLastIndex), sender, &args);
        });
        Watch(read.FrameBegin,
            [heard](ZData::IDataRead& sender) { return heard(QStringLiteral("begin"), sender, nullptr); });
        Watch(read.FrameEnd,
            [heard](ZData::IDataRead& sender) { return heard(QStringLiteral("end"), sender, nullptr); });
        Watch(read.StatsCalculationComplete,
            [heard](ZData::IDataRead& sender, ZData::ZDataStatsEventArgs& args) {
                return heard(QStringLiteral("stats"), sender, &args);
            });
    }

    QStringList Heard() const
    {
        QStringList heard;
        for (const DataReadEvent& event : *this)
            heard.append(event.what);
        return heard;
    }
    QList<ZData::IDataRead*> Senders() const
    {
        QList<ZData::IDataRead*> senders;
        for (const DataReadEvent& event : *this)
            senders.append(event.sender);
        return senders;
    }
    // The argument objects of the values-changed events ("changed …") or of
    // the statistics events ("stats"), in order.
    QList<const void*> ArgsOf(const QString& kind) const
    {
        QList<const void*> args;
        for (const DataReadEvent& event : *this)
            if (event.what.startsWith(kind))
                args.append(event.args);
        return args;
    }
};
