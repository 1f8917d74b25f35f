#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QList>

class IDiagramScene;
class ZDataToken;

namespace ZData {

// A data measurement whose values a calculator expression computes: one
// data set per run (or per data set of the dependency that leads), kept up
// to date as the expression's inputs change.
class ICalculationMeasurement : public IDataMeasurement, public ICommonCalculationSource
{
public:
    ~ICalculationMeasurement() override = default;

    // The data tokens of the dependencies (recursively through other
    // calculations when asked; only sensor measurements when asked).
    virtual void GetCalculationDependecyTokens(bool recursive, bool sensorsOnly, QList<ZDataToken>& tokens)
        = 0;
    // Computes every data set again.
    virtual void ReevaluateExpression(bool keepDataSetEvents) = 0;
    // Stops every running computation.
    virtual void AbortExpressionEvaluation() = 0;
    virtual void NotifyDepenciesChanged() = 0;
    // Count of other calculations reading this one, after the change.
    virtual int AddCalculationReference() = 0;
    virtual int RemoveCalculationReference() = 0;
    // Draws how the calculation's inputs are aligned (diagnostics).
    virtual void ShowBundleDiagram(IDiagramScene* scene) = 0;

    ZEvent<ICalculationMeasurement&, ZNullTypelist> CalculationChangedEvent;
};

} // namespace ZData
