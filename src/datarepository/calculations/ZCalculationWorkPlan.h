#pragma once

#include "datacommon/enums/ZDataSetEnums.h"

#include <QVector>

class ZCalculationThread;

// The work orders a change of a calculation's inputs becomes: the changed
// range widened by the points the expression reads before each point, and
// long ranges cut so that no order holds more than 500,001 results.
class ZCalculationWorkPlan
{
public:
    // The step by which long ranges are cut.
    static constexpr unsigned int sCutLength = 500000;

    struct Order
    {
        ZData::DataValueChangeAction::Enum action;
        unsigned int first;
        unsigned int last;
        bool operator==(const Order& other) const
        {
            return action == other.action && first == other.first && last == other.last;
        }
    };

    // The orders for a change of rows first to last, before cutting. span is
    // the number of preceding points the expression reads (0 when it reads
    // none); lastIndex is the data set's last index (0 when empty). Deleted
    // and preview changes pass unchanged; other actions make no order.
    static QVector<Order> PlanChange(ZData::DataValueChangeAction::Enum action, unsigned int first,
        unsigned int last, unsigned long span, unsigned int lastIndex);
    // The range cut into pieces: while more than sCutLength lies past the
    // start, [first, first + sCutLength - 1] and first moves on.
    static QVector<Order> CutRange(
        ZData::DataValueChangeAction::Enum action, unsigned int first, unsigned int last);
    // Plans the change and queues its orders on the thread: appends, inserts
    // and modifications cut, deletions and preview orders whole.
    static void SendChange(ZCalculationThread& thread, ZData::DataValueChangeAction::Enum action,
        unsigned int first, unsigned int last, unsigned long span, unsigned int lastIndex, bool realigning,
        bool timerMode);
};
