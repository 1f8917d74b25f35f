#pragma once

#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <memory>

// The value test of one test kind, against a level: a start/stop condition
// or a soft trigger asks it about every new value. Comparisons use a
// tolerance of 2^-52; an imaginary value counts as NaN, and a comparison
// with NaN counts as "greater". Main thread only.
class ConditionTester
{
public:
    explicit ConditionTester(const ZDataValue& level)
        : mLevel(level)
    { }
    virtual ~ConditionTester() = default;
    ConditionTester(const ConditionTester&) = delete;
    ConditionTester& operator=(const ConditionTester&) = delete;

    // Forgets what the test remembers of earlier values.
    virtual void Reset() { }
    virtual bool Test(const ZDataValue& value) = 0;

    const ZDataValue& GetLevel() const { return mLevel; }
    void SetLevel(const ZDataValue& level) { mLevel = level; }

    // 0 within the tolerance, else -1 when a < b, else 1 (also for NaN).
    static int Compare(const ZDataValue& a, const ZDataValue& b);
    // The tester of the kind, or null for Immediate, which tests no value.
    static std::unique_ptr<ConditionTester> Make(ZData::TriggerMode::Enum kind, const ZDataValue& level);

protected:
    ZDataValue mLevel;
};

// None: every value passes.
class NoTest : public ConditionTester
{
public:
    NoTest()
        : ConditionTester(ZDataValue(0.0))
    { }
    bool Test(const ZDataValue& value) override;
};

// IsAbove: at or above the level.
class ValueAboveTest : public ConditionTester
{
public:
    using ConditionTester::ConditionTester;
    bool Test(const ZDataValue& value) override;
};

// IsBelow: at or below the level.
class ValueBelowTest : public ConditionTester
{
public:
    using ConditionTester::ConditionTester;
    bool Test(const ZDataValue& value) override;
};

// Equals: within the tolerance of the level.
class ValueEqualsTest : public ConditionTester
{
public:
    using ConditionTester::ConditionTester;
    bool Test(const ZDataValue& value) override;
};

// PositiveEdge: the previous value was at or below the level and this one
// is at or above it. The first value only becomes the previous one.
class ValueRisesAboveTest : public ConditionTester
{
public:
    using ConditionTester::ConditionTester;
    void Reset() override { mHasPrevious = false; }
    bool Test(const ZDataValue& value) override;

private:
    ZDataValue mPrevious { 0.0 };
    bool mHasPrevious = false;
};

// NegativeEdge: the previous value was at or above the level and this one
// is at or below it.
class ValueFallsBelowTest : public ConditionTester
{
public:
    using ConditionTester::ConditionTester;
    void Reset() override { mHasPrevious = false; }
    bool Test(const ZDataValue& value) override;

private:
    ZDataValue mPrevious { 0.0 };
    bool mHasPrevious = false;
};
