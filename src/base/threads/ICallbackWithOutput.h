#pragma once

// A call that receives a result of type Args (a value, or a reference for
// results the caller keeps alive).
template<class Args> class ICallbackWithOutput
{
public:
    virtual ~ICallbackWithOutput() = default;
    virtual void Invoke(Args args) = 0;
    // A new object of the same class and binding; the caller owns it.
    virtual ICallbackWithOutput* Clone() const = 0;

protected:
    ICallbackWithOutput() = default;
    ICallbackWithOutput(const ICallbackWithOutput&) = default;
    ICallbackWithOutput& operator=(const ICallbackWithOutput&) = default;
};
