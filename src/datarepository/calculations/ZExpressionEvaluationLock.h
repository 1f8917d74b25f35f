#pragma once

#include <memory>

class QMutex;

// One mutex per calculator expression, shared by every calculation thread
// that evaluates it: an expression keeps evaluation state of its own, so it
// is evaluated by one thread at a time. A thread holds the mutex while it
// evaluates a block of indices.
class ZExpressionEvaluationLock
{
public:
    // The mutex of the expression at that address (made on first use, kept
    // while anyone holds it); null for a null expression.
    static std::shared_ptr<QMutex> ForExpression(const void* expression);
};
