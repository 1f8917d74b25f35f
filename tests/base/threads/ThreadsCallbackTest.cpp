#include "base/threads/CQueue.h"
#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback0.h"
#include "base/threads/ZCallback1.h"
#include "base/threads/ZCallback1V.h"
#include "base/threads/ZCallbackWithOutput1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ThreadsCallbackTestNs {

// A value that counts how often it was copied and remembers what the callee
// did to its copy.
struct Parameter
{
    Parameter(int value, int* copies)
        : mValue(value)
        , mCopies(copies)
    { }
    Parameter(const Parameter& other)
        : mValue(other.mValue)
        , mCopies(other.mCopies)
    {
        ++*mCopies;
    }
    Parameter& operator=(const Parameter&) = default;

    int mValue;
    int* mCopies;
};

class TargetBase
{
public:
    virtual ~TargetBase() = default;
    virtual void Run() { mCalls.push_back("base run"); }
    std::vector<std::string> mCalls;
};

class Target : public TargetBase
{
public:
    void Run() override { mCalls.push_back("run"); }
    void Other() { mCalls.push_back("other"); }
    void Add(int& value)
    {
        mCalls.push_back("add " + std::to_string(value));
        value += 10;
    }
    void Take(Parameter parameter)
    {
        mCalls.push_back("take " + std::to_string(parameter.mValue));
        parameter.mValue = -1;
    }
    void Receive(int result) { mCalls.push_back("result " + std::to_string(result)); }
};

TEST(ThreadsCallbackTest, BoundCallsInvokeTheirMemberFunctionWithVirtualDispatch)
{
    Target target;
    ZCallback0<Target, TargetBase>(&target, &TargetBase::Run).Invoke();
    ZCallback0<Target, Target>(&target, &Target::Other).Invoke();
    EXPECT_EQ(target.mCalls, (std::vector<std::string> { "run", "other" }));
}

TEST(ThreadsCallbackTest, EqualsComparesTargetAndMemberFunction)
{
    Target first, second;
    ZCallback0<Target, Target> run(&first, &Target::Other);
    EXPECT_TRUE(run.Equals(ZCallback0<Target, Target>(&first, &Target::Other)));
    EXPECT_FALSE(run.Equals(ZCallback0<Target, Target>(&second, &Target::Other)));
    EXPECT_FALSE(run.Equals(ZCallback0<Target, Target>(&first, &Target::Run)));

    int value = 1;
    ZCallback1<Target, Target, int> add(&first, &Target::Add, value);
    std::unique_ptr<ICallback> clone(add.Clone());
    EXPECT_TRUE(clone->Equals(add));
    EXPECT_FALSE(clone->Equals(run));
}

TEST(ThreadsCallbackTest, ReferenceCallbackSharesTheCallersArgument)
{
    Target target;
    int value = 1;
    ZCallback1<Target, Target, int> add(&target, &Target::Add, value);
    value = 5;
    std::unique_ptr<ICallback> clone(add.Clone());
    clone->Invoke();
    add.Invoke();
    EXPECT_EQ(target.mCalls, (std::vector<std::string> { "add 5", "add 15" }));
    EXPECT_EQ(value, 25);
}

TEST(ThreadsCallbackTest, ValueCallbackPassesAFreshCopyOnEveryCall)
{
    Target target;
    int copies = 0;
    Parameter parameter(3, &copies);
    ZCallback1V<Target, Target, Parameter> take(&target, &Target::Take, parameter);
    parameter.mValue = 99;
    EXPECT_EQ(copies, 1);

    take.Invoke();
    take.Invoke();
    EXPECT_EQ(copies, 3);
    std::unique_ptr<ICallback> clone(take.Clone());
    clone->Invoke();
    EXPECT_EQ(target.mCalls, (std::vector<std::string> { "take 3", "take 3", "take 3" }));
}

TEST(ThreadsCallbackTest, HolderClonesOnCopyAndAnEmptyHolderDoesNothing)
{
    Target target;
    ZCallback empty;
    EXPECT_TRUE(empty.IsEmpty());
    empty.Invoke();

    auto original = std::make_unique<ZCallback>(ZCallback0<Target, Target>(&target, &Target::Other));
    ZCallback copy(*original);
    original.reset();
    copy.Invoke();

    ZCallback moved(std::move(copy));
    moved.Invoke();
    copy.Invoke(); // moved from: empty
    EXPECT_EQ(target.mCalls, (std::vector<std::string> { "other", "other" }));

    ZCallback assigned;
    assigned = moved;
    assigned.Invoke();
    EXPECT_EQ(target.mCalls.size(), 3u);
}

TEST(ThreadsCallbackTest, CallbackWithOutputHandsOnTheResult)
{
    Target target;
    ZCallbackWithOutput1<Target, Target, int> receive(&target, &Target::Receive);
    std::unique_ptr<ICallbackWithOutput<int>> clone(receive.Clone());
    receive.Invoke(4);
    clone->Invoke(5);
    EXPECT_EQ(target.mCalls, (std::vector<std::string> { "result 4", "result 5" }));
}

TEST(ThreadsCallbackTest, QueueTakesUpToItsCapacityAndRemovesWholeItems)
{
    CQueue queue(4);
    const unsigned char bytes[] = { 1, 2, 3, 4, 5, 6 };
    long added = -1;
    EXPECT_FALSE(queue.Add(bytes, 6, &added));
    EXPECT_EQ(added, 4);
    EXPECT_TRUE(queue.IsFull());
    EXPECT_FALSE(queue.Add(static_cast<unsigned char>(7)));

    unsigned char out[10] = {};
    long removed = -1;
    EXPECT_TRUE(queue.Remove(out, 10, &removed, 3));
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(queue.Remove(), 4);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(ThreadsCallbackTest, QueueKeepsOrderAcrossTheWrapAround)
{
    CQueue queue(4);
    for (unsigned char byte : { 1, 2, 3 })
        EXPECT_TRUE(queue.Add(byte));
    EXPECT_EQ(queue.Remove(), 1);
    EXPECT_EQ(queue.Remove(), 2);
    const unsigned char more[] = { 4, 5, 6 };
    EXPECT_TRUE(queue.Add(more, 3));
    EXPECT_TRUE(queue.IsFull());

    std::vector<int> drained;
    for (int byte = queue.Remove(); byte != -1; byte = queue.Remove())
        drained.push_back(byte);
    EXPECT_EQ(drained, (std::vector<int> { 3, 4, 5, 6 }));
}

TEST(ThreadsCallbackTest, QueueEdgeCases)
{
    CQueue queue(4);
    unsigned char byte = 0;
    EXPECT_EQ(queue.Remove(), -1);
    EXPECT_FALSE(queue.Remove(&byte));

    long added = -1;
    EXPECT_TRUE(queue.Add(nullptr, 0, &added));
    EXPECT_EQ(added, 0);

    EXPECT_TRUE(queue.Add(static_cast<unsigned char>(200)));
    EXPECT_FALSE(queue.Remove(nullptr));
    EXPECT_EQ(queue.GetCount(), 1);

    // Fewer bytes than one item: nothing is taken, which is no failure.
    unsigned char out[4] = {};
    long removed = -1;
    EXPECT_TRUE(queue.Remove(out, 4, &removed, 2));
    EXPECT_EQ(removed, 0);
    // An item size below 1 takes single bytes instead of dividing by zero.
    EXPECT_TRUE(queue.Remove(out, 4, &removed, 0));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(out[0], 200);

    queue.Add(static_cast<unsigned char>(1));
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Remove(), -1);

    CQueue none(0);
    EXPECT_TRUE(none.IsFull());
    EXPECT_FALSE(none.Add(static_cast<unsigned char>(1)));
}

} // namespace ThreadsCallbackTestNs
