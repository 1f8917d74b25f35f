#include "datarepository/calculations/ZCalculationWorkPlan.h"

#include "datarepository/calculations/ZCalculationThread.h"

QVector<ZCalculationWorkPlan::Order> ZCalculationWorkPlan::PlanChange(
    ZData::DataValueChangeAction::Enum action, unsigned int first, unsigned int last, unsigned long span,
    unsigned int lastIndex)
{
    using Action = ZData::DataValueChangeAction;
    QVector<Order> orders;
    const unsigned int before = span >= first ? 0u : unsigned(first - span);
    const unsigned int after = quint64(last) + span > lastIndex ? 0u : unsigned(span);
    switch (action) {
    case Action::Appended:
        if (span > 0 && before < first)
            orders.append({ Action::Modified, before, first - 1 });
        orders.append({ Action::Appended, first, last });
        break;
    case Action::Inserted:
        if (span > 0 && before < first)
            orders.append({ Action::Modified, before, first - 1 });
        orders.append({ Action::Inserted, first, last });
        if (span > 0 && after > 0)
            orders.append({ Action::Modified, last, last + after });
        break;
    case Action::Modified:
        if (span > 0)
            orders.append({ Action::Modified, before, last + after });
        else
            orders.append({ Action::Modified, first, last });
        break;
    case Action::Deleted:
    case Action::Attribute_Preview:
        orders.append({ action, first, last });
        break;
    default:
        break;
    }
    return orders;
}

QVector<ZCalculationWorkPlan::Order> ZCalculationWorkPlan::CutRange(
    ZData::DataValueChangeAction::Enum action, unsigned int first, unsigned int last)
{
    QVector<Order> orders;
    while (first < last && last - first > sCutLength) {
        orders.append({ action, first, first + sCutLength - 1 });
        first += sCutLength;
    }
    orders.append({ action, first, last });
    return orders;
}

void ZCalculationWorkPlan::SendChange(ZCalculationThread& thread, ZData::DataValueChangeAction::Enum action,
    unsigned int first, unsigned int last, unsigned long span, unsigned int lastIndex, bool realigning,
    bool timerMode)
{
    using Action = ZData::DataValueChangeAction;
    for (const Order& planned : PlanChange(action, first, last, span, lastIndex)) {
        if (planned.action == Action::Deleted || planned.action == Action::Attribute_Preview) {
            thread.OnNewWorkOrder(planned.action, planned.first, planned.last, realigning, timerMode);
            continue;
        }
        for (const Order& piece : CutRange(planned.action, planned.first, planned.last))
            thread.OnNewWorkOrder(piece.action, piece.first, piece.last, realigning, timerMode);
    }
}
