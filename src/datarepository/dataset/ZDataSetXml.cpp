// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/dataset/ZDataSet.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataSegment.h"
#include "interface/api/IDataStreamProvider.h"
#include "datarepository/parameters/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include <QDomElement>

void ZDataSet::Save(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::Open(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::SaveAttributes(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::OpenAttributes(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::SaveSymbolAttributes(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::OpenSymbolAttributes(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::SaveTransactions(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::OpenTransactions(QDomElement& element)
{
    Q_UNUSED(element);
}

void ZDataSet::SaveTransactionStorage(QDomElement& element, TransactionStorage* part)
{
    Q_UNUSED(element);
    Q_UNUSED(part);
}

void ZDataSet::OpenTransactionStorage(QDomElement& element, TransactionStorage* part)
{
    Q_UNUSED(element);
    Q_UNUSED(part);
}
