#include "calculator/engine/ZCalcEvaluator.h"

#include "base/log/ZAssert.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/CalcErrorReport.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/symbol.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZCurveFitParams.h"
#include "datacommon/values/ZDataPoint2D.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

namespace ZCalcEvaluatorNs {

using namespace ZCalcParserLib;

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr unsigned int kNoInput = 0xFFFFFFFFu;
constexpr int kMaxUserFunctionNesting = 1000;

std::atomic<ICalcValueConverter*> gValueConverter { nullptr };

// Phases of a frame: 0 entering; the others count the children done.
constexpr int32_t kPhaseEnter = 0;
constexpr int32_t kPhaseDefinition = 0x10000; // a user function's body is running

// How a function takes its arguments.
enum class Arity { Fixed, One, Two, WholeList, None };

Arity FunctionArity(FuncType function)
{
    switch (function) {
    case kFuncSin:
    case kFuncCos:
    case kFuncTan:
    case kFuncArcsin:
    case kFuncArccos:
    case kFuncArctan:
    case kFuncExp:
    case kFuncTenPower:
    case kFuncReciprocal:
    case kFuncAbs:
    case kFuncSquare:
    case kFuncLn:
    case kFuncLog:
    case kFuncSqrt:
    case kFuncFactorial:
    case kFuncNot:
    case kFuncRandom:
    case kFuncOutputswitch:
    case kFuncOutputvoltage:
        return Arity::One;
    case kFuncAdd:
    case kFuncSubtract:
    case kFuncMultiply:
    case kFuncDivide:
    case kFuncLess:
    case kFuncGreater:
    case kFuncLessEqual:
    case kFuncGreaterEqual:
    case kFuncEqual:
    case kFuncNotEqual:
    case kFuncPower:
    case kFuncPow:
    case kFuncAnd:
    case kFuncOr:
    case kFuncXor:
    case kFuncNand:
    case kFuncNor:
    case kFuncMod:
        return Arity::Two;
    case kFuncMin:
    case kFuncMax:
    case kFuncAvg:
    case kFuncStddev:
    case kFuncCount:
    case kFuncSum:
        return Arity::Fixed;
    case kFuncOutputstate:
        return Arity::WholeList;
    default:
        return Arity::None;
    }
}

bool IsArithmetic(FuncType function)
{
    return function >= kFuncAdd && function <= kFuncDivide;
}

bool IsTwoArgumentLogic(FuncType function)
{
    return function >= kFuncAnd && function <= kFuncNor;
}

// The built-in function that evaluates an operator node.
FuncType OperatorFunction(NodeType type)
{
    switch (type) {
    case kNodeAdd:
        return kFuncAdd;
    case kNodeSubtract:
        return kFuncSubtract;
    case kNodeMultiply:
    case kNodeImpliedMultiply:
        return kFuncMultiply;
    case kNodeDivide:
        return kFuncDivide;
    case kNodePower:
    case kNodeSuperscriptPower:
        return kFuncPower;
    case kNodeGreater:
        return kFuncGreater;
    case kNodeLess:
        return kFuncLess;
    case kNodeNotEqual:
        return kFuncNotEqual;
    case kNodeEqual:
        return kFuncEqual;
    case kNodeGreaterEqual:
        return kFuncGreaterEqual;
    case kNodeLessEqual:
        return kFuncLessEqual;
    default:
        return kFuncNone;
    }
}

// A computed value keeps only its kind and the preview attribute.
inline ZDataValue Masked(ZDataValue value)
{
    value.SetFlags(value.GetFlags() & (ZDataValue::KindMask | ZDataValue::Preview));
    return value;
}

inline bool IsDone(const ASTNode* node)
{
    return node != nullptr && node->evalState == kEvalDone;
}

// Only real results are cached: an empty or imaginary value read back from
// the cache would come back as a real number and differ from the first
// evaluation.
inline void Cache(ASTNode* node, const ZDataValue& value)
{
    if (value.GetKind() != ZDataValue::RealKind)
        return;
    node->evalState = kEvalDone;
    node->value = value.GetNumber();
}

// The seed of the process-wide pseudo-random generator is set at row 0.
ZDataValue RandomValue(uint32_t pointIndex)
{
    if (pointIndex == 0)
        std::srand(static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch()));
    return ZDataValue(static_cast<double>(std::rand()) / 2147483647.0);
}

// The usability test of the data values, inline for the row loop.
inline bool Usable(const ZDataValue& value)
{
    const quint32 flags = value.GetFlags();
    const quint32 kind = flags & ZDataValue::KindMask;
    return kind != ZDataValue::EmptyKind && kind != ZDataValue::ImaginaryKind
        && !std::isnan(value.GetNumber()) && (flags & ZDataValue::InvalidMarks) == 0;
}

// Arithmetic of two real values as the data-value operators compute it (the
// left operand's flags with the right one's attribute bits); other kinds go
// to the operators themselves.
inline bool BothReal(const ZDataValue& a, const ZDataValue& b)
{
    return (a.GetFlags() & ZDataValue::KindMask) == ZDataValue::RealKind
        && (b.GetFlags() & ZDataValue::KindMask) == ZDataValue::RealKind;
}

inline ZDataValue RealResult(const ZDataValue& a, const ZDataValue& b, double number)
{
    ZDataValue result(number);
    result.SetFlags(a.GetFlags() | b.GetAttributes());
    return result;
}

ZDataValue OneArgument(FuncType function, const ZDataValue& argument, bool useDegrees, uint32_t pointIndex)
{
    if (function == kFuncFactorial)
        return ZCalcEvaluator::CalculateFactorial(argument);
    if (function == kFuncOutputvoltage)
        return argument;
    if (!Usable(argument))
        return ZDataValue();
    const double x = argument.GetNumber();
    switch (function) {
    case kFuncSin:
        return ZDataValue(std::sin(useDegrees ? x * kDegreesToRadians : x));
    case kFuncCos:
        return ZDataValue(std::cos(useDegrees ? x * kDegreesToRadians : x));
    case kFuncTan:
        return ZDataValue(std::tan(useDegrees ? x * kDegreesToRadians : x));
    case kFuncArcsin:
        return ZDataValue(useDegrees ? std::asin(x) / kDegreesToRadians : std::asin(x));
    case kFuncArccos:
        return ZDataValue(useDegrees ? std::acos(x) / kDegreesToRadians : std::acos(x));
    case kFuncArctan:
        return ZDataValue(useDegrees ? std::atan(x) / kDegreesToRadians : std::atan(x));
    case kFuncExp:
        return ZDataValue::Exp(argument);
    case kFuncLn:
        return ZDataValue::Log(argument);
    case kFuncLog:
        return ZDataValue(std::log10(x));
    case kFuncAbs:
        return ZDataValue(std::fabs(x));
    case kFuncSqrt:
        return ZDataValue::Sqrt(argument);
    case kFuncReciprocal:
        return 1.0 / argument;
    case kFuncSquare:
        return argument * argument;
    case kFuncTenPower:
        // Ten to the argument, as the function's name says.
        return ZDataValue(std::pow(10.0, x));
    case kFuncNot:
        return ZDataValue::NOT(argument);
    case kFuncRandom:
        return RandomValue(pointIndex);
    case kFuncOutputswitch:
        return ZDataValue(x != 0.0 ? 1.0 : 0.0);
    default:
        return ZDataValue();
    }
}

ZDataValue TwoArguments(FuncType function, const ZDataValue& a, const ZDataValue& b)
{
    switch (function) {
    case kFuncAdd:
        return BothReal(a, b) ? RealResult(a, b, a.GetNumber() + b.GetNumber()) : a + b;
    case kFuncSubtract:
        return BothReal(a, b) ? RealResult(a, b, a.GetNumber() - b.GetNumber()) : a - b;
    case kFuncMultiply:
        return BothReal(a, b) ? RealResult(a, b, a.GetNumber() * b.GetNumber()) : a * b;
    case kFuncDivide:
        return BothReal(a, b) ? RealResult(a, b, a.GetNumber() / b.GetNumber()) : a / b;
    default:
        break;
    }
    if (!Usable(a) || !Usable(b))
        return ZDataValue();
    if ((function == kFuncPower || function == kFuncPow) && b.GetNumber() == 2.0) {
        // The square exactly, as a product (the general power may be off in
        // the last place).
        return ZDataValue(ZDataValue::CompositeAttributes(a, b.GetFlags()), a.GetNumber() * a.GetNumber());
    }
    switch (function) {
    case kFuncLess:
        return ZDataValue::LT(a, b);
    case kFuncGreater:
        return ZDataValue::GT(a, b);
    case kFuncLessEqual:
        return ZDataValue::LTE(a, b);
    case kFuncGreaterEqual:
        return ZDataValue::GTE(a, b);
    case kFuncEqual:
        return ZDataValue::EQ(a, b);
    case kFuncNotEqual:
        return ZDataValue::NEQ(a, b);
    case kFuncPower:
    case kFuncPow:
        return ZDataValue::Pow(a, b);
    case kFuncAnd:
        return ZDataValue::AND(a, b);
    case kFuncOr:
        return ZDataValue::OR(a, b);
    case kFuncXor:
        return ZDataValue::XOR(a, b);
    case kFuncNand:
        return ZDataValue::NOT(ZDataValue::AND(a, b));
    case kFuncNor:
        return ZDataValue::NOT(ZDataValue::OR(a, b));
    case kFuncMod:
        return ZDataValue::FMod(a, b);
    default:
        return ZDataValue();
    }
}

// The fixed values of the aggregates when a call is not bound to a
// transform; empty for every other function.
ZDataValue FixedValue(FuncType function)
{
    switch (function) {
    case kFuncMin:
        return ZDataValue(-1.0);
    case kFuncMax:
        return ZDataValue(2.0);
    case kFuncAvg:
        return ZDataValue(0.5);
    case kFuncStddev:
        return ZDataValue(0.1);
    case kFuncCount:
        return ZDataValue(10.0);
    case kFuncSum:
        return ZDataValue(16.0);
    default:
        return ZDataValue();
    }
}

// Trees change between rows only through the calls that bump this.
std::atomic<uint64_t> gTreeGeneration { 1 };

// One step of a row program, in the order the tree walk finishes nodes.
enum class OpCode : uint8_t {
    Constant, // a cached node's value
    Input, // a measurement reference bound to an input
    Zero, // a measurement reference not bound, an unresolved name
    Variable, // a variable's current value
    FitParameter, // a curve-fit parameter
    One, // a one-argument function
    Two, // an operator or two-argument function
    SkipUnusable, // a left operand that is not usable ends the node empty
    Fixed, // an unbound aggregate
    Unary, // absolute value, sign, parentheses
    InputValue, // the independent value, for a transform without its own
    Transform, // a transform computed here
    TransformRead, // a transform read from its own data source
    Assign, // the root assignment
};

struct Op
{
    OpCode code;
    uint8_t arity; // values the op takes from the stack
    bool uncached; // a literal the walk has not cached yet: it gives 0 once the row has ended
    FuncType function;
    uint32_t start; // first op of the node's sub-tree: when it was entered
    uint32_t skipTo; // SkipUnusable: the op after the node
    ASTNode* node;
    ZDataValue constant;
    // For blocks of rows: the stack depth before the step; the skip level a
    // SkipUnusable step opens, or the one the node's last step closes (-1
    // for none).
    int32_t depth;
    int32_t opensSkip;
    int32_t closesSkip;
};

struct Slot
{
    double number;
    quint64 flags; // the flags word; 64 bits so that a slot moves as two whole words
};

inline Slot ToSlot(const ZDataValue& value)
{
    return Slot { value.GetNumber(), value.GetFlags() & (ZDataValue::KindMask | ZDataValue::Preview) };
}

inline ZDataValue ToValue(const Slot& slot)
{
    ZDataValue value(slot.number);
    value.SetFlags(static_cast<quint32>(slot.flags));
    return value;
}

inline bool IsRealSlot(const Slot& slot)
{
    return (slot.flags & ZDataValue::KindMask) == ZDataValue::RealKind;
}

// Slots carry only the kind and the preview bit, so usable means real (or
// text) and not NaN.
inline bool UsableSlot(const Slot& slot)
{
    const quint64 kind = slot.flags & ZDataValue::KindMask;
    return kind != ZDataValue::EmptyKind && kind != ZDataValue::ImaginaryKind && !std::isnan(slot.number);
}

// The program's steps on one row's values, shared by rows run one at a
// time and rows run in blocks.
inline Slot OneSlot(FuncType function, const Slot& argument, bool useDegrees, uint32_t pointIndex)
{
    return ToSlot(OneArgument(function, ToValue(argument), useDegrees, pointIndex));
}

inline Slot TwoSlots(FuncType function, const Slot& a, const Slot& b)
{
    if (IsRealSlot(a) && IsRealSlot(b)) {
        const quint64 flags = a.flags | (b.flags & ZDataValue::Preview);
        switch (function) {
        case kFuncAdd:
            return Slot { a.number + b.number, flags };
        case kFuncSubtract:
            return Slot { a.number - b.number, flags };
        case kFuncMultiply:
            return Slot { a.number * b.number, flags };
        case kFuncDivide:
            return Slot { a.number / b.number, flags };
        case kFuncPower:
        case kFuncPow:
            if (b.number == 2.0 && !std::isnan(a.number))
                return Slot { a.number * a.number, flags };
            break;
        default:
            break;
        }
    }
    return ToSlot(TwoArguments(function, ToValue(a), ToValue(b)));
}

inline Slot UnarySlot(NodeType type, const Slot& value)
{
    if (type == kNodeAbsolute)
        return Slot { std::fabs((value.flags & ZDataValue::KindMask) == ZDataValue::ImaginaryKind
                              ? std::nan("")
                              : value.number),
            ZDataValue::RealKind };
    if (type == kNodeNegate)
        return ToSlot(ToValue(value) * -1.0);
    return value;
}

struct Frame
{
    ASTNode* node;
    int32_t phase;
    int32_t argumentStart; // user functions: first argument node in the work list
    int32_t argumentCount;
    int32_t savedStart; // user functions: first saved parameter
    bool topLevel;
};

struct SavedParameter
{
    symbol* sym;
    double value;
    SymbolType type;
};

} // namespace ZCalcEvaluatorNs

// The evaluator's work stacks, kept from one evaluation to the next so that
// a row allocates nothing once they have grown to the tree's needs.
class ZCalcEvaluatorWork
{
public:
    std::vector<ZCalcEvaluatorNs::Frame> frames;
    std::vector<ZDataValue> values;
    std::vector<ASTNode*> arguments;
    std::vector<ZCalcEvaluatorNs::SavedParameter> saved;
    int userFunctionDepth = 0;

    // The row program of one tree, with what it was made for.
    std::vector<ZCalcEvaluatorNs::Op> program;
    ASTNode* programRoot = nullptr;
    uint64_t programGeneration = 0;
    bool programDegrees = false;
    bool programValid = false;
    // The program's value stack: aligned number and flags word (the data
    // value's packed record is slow to move through a stack).
    std::vector<ZCalcEvaluatorNs::Slot> programStack;

    // Blocks of rows: whether the program may run them (no step with a
    // state kept from row to row), and its columns: one number and flags
    // column of kRowBlock rows per stack depth, one row mark column per skip
    // level.
    bool programBlocks = false;
    int32_t programDepth = 0;
    int32_t programSkipLevels = 0;
    std::vector<double> blockNumbers;
    std::vector<quint32> blockFlags;
    std::vector<uint8_t> blockReal; // per depth: every row real, without attribute bits
    std::vector<uint8_t> blockSkipped;
    std::vector<ZDataValue> blockRead;
    std::vector<int32_t> blockStatus;
    std::vector<ZDataValue> blockIndependent;
    std::vector<uint8_t> blockRuns; // rows that have an independent value
};

namespace ZCalcEvaluatorNs {

constexpr unsigned int kBlock = ZCalcEvaluator::kRowBlock;

// Where a block's rows are read.
struct BlockSource
{
    const QList<ZExpressionDataDependencyInfo>* dependencies;
    const ZCalcParserLib::ICalcRowReader* bundle;
    const QVector<ZDataValue>* inputValues;
};

// Works out whether the program can run blocks of rows, and the stack depth
// and skip level of each step. Steps that keep a state from row to row, or
// whose order across rows matters, keep the program row by row:
// transforms (running state, row-ending statuses), random numbers (drawn in
// row order), and an assignment whose target the expression also reads.
void PrepareBlocks(ZCalcEvaluatorWork& w)
{
    std::vector<Op>& program = w.program;
    w.programBlocks = false;
    symbol* assigned = nullptr;
    for (const Op& op : program) {
        if (op.code == OpCode::Transform || op.code == OpCode::InputValue
            || (op.code == OpCode::One && op.function == kFuncRandom))
            return;
        if (op.code == OpCode::Assign)
            assigned = op.node->left.sym;
    }
    if (assigned) {
        for (const Op& op : program) {
            if ((op.code == OpCode::Variable || op.code == OpCode::Input) && op.node->left.sym == assigned)
                return;
        }
    }
    int32_t depth = 0;
    int32_t maxDepth = 0;
    std::vector<uint32_t> open; // closing step of each open skip level
    int32_t maxLevels = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
        Op& op = program[i];
        op.depth = depth;
        op.opensSkip = -1;
        op.closesSkip = -1;
        if (op.code == OpCode::SkipUnusable) {
            if (depth < 1 || op.skipTo == 0)
                return;
            op.opensSkip = static_cast<int32_t>(open.size());
            open.push_back(op.skipTo - 1);
            maxLevels = std::max(maxLevels, static_cast<int32_t>(open.size()));
            continue;
        }
        if (depth < op.arity)
            return;
        depth += 1 - op.arity;
        maxDepth = std::max(maxDepth, depth);
        if (!open.empty() && open.back() == i) {
            op.closesSkip = static_cast<int32_t>(open.size()) - 1;
            open.pop_back();
        }
    }
    if (!open.empty() || depth != 1)
        return;
    w.programDepth = maxDepth;
    w.programSkipLevels = maxLevels;
    w.blockNumbers.resize(static_cast<std::size_t>(maxDepth) * kBlock);
    w.blockFlags.resize(static_cast<std::size_t>(maxDepth) * kBlock);
    w.blockReal.resize(static_cast<std::size_t>(maxDepth));
    w.blockSkipped.resize(static_cast<std::size_t>(maxLevels) * kBlock);
    w.blockRead.resize(kBlock);
    w.blockStatus.resize(kBlock);
    w.blockIndependent.resize(kBlock);
    w.blockRuns.resize(kBlock);
    w.programBlocks = true;
}

// A measurement's values at n rows from first, with the statuses
// GetDataAtMeasurementIndex gives; true when every row was read.
bool ReadMeasurementBlock(const BlockSource& source, unsigned int measurement, unsigned int first,
    unsigned int n, ZDataValue* values, int32_t* statuses)
{
    int32_t failure = 0;
    if (!source.dependencies || measurement >= static_cast<unsigned int>(source.dependencies->size()))
        failure = 6;
    else {
        const int32_t input = source.dependencies->at(static_cast<int>(measurement)).inputIndex;
        if (input == -2) {
            if (!source.inputValues || measurement >= static_cast<unsigned int>(source.inputValues->size()))
                failure = 5;
            else {
                std::fill(values, values + n, source.inputValues->at(static_cast<int>(measurement)));
                std::fill(statuses, statuses + n, 0);
                return true;
            }
        } else if (!source.bundle)
            failure = 8;
        else
            return source.bundle->GetDataBlockFromInput(
                       static_cast<unsigned int>(input), first, n, values, statuses)
                == 0;
    }
    std::fill(statuses, statuses + n, failure);
    return false;
}

// Fills a column with one value.
void FillColumn(ZCalcEvaluatorWork& w, int32_t depth, unsigned int n, const Slot& slot)
{
    double* numbers = w.blockNumbers.data() + static_cast<std::size_t>(depth) * kBlock;
    quint32* flags = w.blockFlags.data() + static_cast<std::size_t>(depth) * kBlock;
    std::fill(numbers, numbers + n, slot.number);
    std::fill(flags, flags + n, static_cast<quint32>(slot.flags));
    w.blockReal[static_cast<std::size_t>(depth)] = slot.flags == ZDataValue::RealKind;
}

// Puts read values in a column; rows not read take the fallback.
void ReadColumn(ZCalcEvaluatorWork& w, int32_t depth, unsigned int n, bool allRead, const Slot& fallback)
{
    double* numbers = w.blockNumbers.data() + static_cast<std::size_t>(depth) * kBlock;
    quint32* flags = w.blockFlags.data() + static_cast<std::size_t>(depth) * kBlock;
    const ZDataValue* read = w.blockRead.data();
    const int32_t* statuses = w.blockStatus.data();
    constexpr quint32 kKept = ZDataValue::KindMask | ZDataValue::Preview;
    quint32 other = 0; // any bit beyond the real kind
    for (unsigned int r = 0; r < n; ++r) {
        if (allRead || statuses[r] == 0) {
            numbers[r] = read[r].GetNumber();
            flags[r] = read[r].GetFlags() & kKept;
        } else {
            numbers[r] = fallback.number;
            flags[r] = static_cast<quint32>(fallback.flags);
        }
        other |= flags[r] ^ ZDataValue::RealKind;
    }
    w.blockReal[static_cast<std::size_t>(depth)] = other == 0;
}

// Whether a row runs the step: it has an independent value and no open skip
// level skipped it.
bool AnyRowRuns(const ZCalcEvaluatorWork& w, unsigned int n, int32_t openLevels)
{
    for (unsigned int r = 0; r < n; ++r) {
        if (!w.blockRuns[r])
            continue;
        bool skipped = false;
        for (int32_t level = 0; level < openLevels && !skipped; ++level)
            skipped = w.blockSkipped[static_cast<std::size_t>(level) * kBlock + r] != 0;
        if (!skipped)
            return true;
    }
    return false;
}

// A function of plain numbers over a column of real values; a NaN argument
// is not usable and gives empty. False when a row became empty.
template<typename Function>
bool PlainColumn(double* numbers, quint32* flags, unsigned int n, Function function)
{
    bool allUsable = true;
    for (unsigned int r = 0; r < n; ++r) {
        const double x = numbers[r];
        if (std::isnan(x)) {
            numbers[r] = 0.0;
            flags[r] = ZDataValue::EmptyKind;
            allUsable = false;
        } else
            numbers[r] = function(x);
    }
    return allUsable;
}

// A one-argument function over a column: the functions of plain numbers
// directly when every row is real, the others row by row.
void OneColumn(FuncType function, double* numbers, quint32* flags, uint8_t& real, unsigned int n,
    bool useDegrees, unsigned int first)
{
    if (real) {
        switch (function) {
        case kFuncSin:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::sin(x * kDegreesToRadians); });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::sin(x); });
            return;
        case kFuncCos:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::cos(x * kDegreesToRadians); });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::cos(x); });
            return;
        case kFuncTan:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::tan(x * kDegreesToRadians); });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::tan(x); });
            return;
        case kFuncArcsin:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::asin(x) / kDegreesToRadians; });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::asin(x); });
            return;
        case kFuncArccos:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::acos(x) / kDegreesToRadians; });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::acos(x); });
            return;
        case kFuncArctan:
            if (useDegrees)
                real = PlainColumn(
                    numbers, flags, n, [](double x) { return std::atan(x) / kDegreesToRadians; });
            else
                real = PlainColumn(numbers, flags, n, [](double x) { return std::atan(x); });
            return;
        case kFuncLog:
            real = PlainColumn(numbers, flags, n, [](double x) { return std::log10(x); });
            return;
        case kFuncAbs:
            real = PlainColumn(numbers, flags, n, [](double x) { return std::fabs(x); });
            return;
        default:
            break;
        }
    }
    quint32 other = 0;
    for (unsigned int r = 0; r < n; ++r) {
        const Slot result = OneSlot(function, Slot { numbers[r], flags[r] }, useDegrees, first + r);
        numbers[r] = result.number;
        flags[r] = static_cast<quint32>(result.flags);
        other |= flags[r] ^ ZDataValue::RealKind;
    }
    real = other == 0;
}

// A two-argument step over two columns, the result in the left one.
void TwoColumns(FuncType function, double* a, quint32* aFlags, uint8_t& aReal, const double* b,
    const quint32* bFlags, bool bReal, unsigned int n)
{
    if (aReal && bReal) {
        // Every row real without attribute bits: the flags stay as they are.
        switch (function) {
        case kFuncAdd:
            for (unsigned int r = 0; r < n; ++r)
                a[r] += b[r];
            return;
        case kFuncSubtract:
            for (unsigned int r = 0; r < n; ++r)
                a[r] -= b[r];
            return;
        case kFuncMultiply:
            for (unsigned int r = 0; r < n; ++r)
                a[r] *= b[r];
            return;
        case kFuncDivide:
            for (unsigned int r = 0; r < n; ++r)
                a[r] /= b[r];
            return;
        case kFuncPower:
        case kFuncPow: {
            // The square as a product; other rows as the row-by-row step.
            bool allSquares = true;
            for (unsigned int r = 0; r < n; ++r) {
                if (b[r] == 2.0 && !std::isnan(a[r]))
                    a[r] *= a[r];
                else {
                    const Slot result
                        = TwoSlots(function, Slot { a[r], aFlags[r] }, Slot { b[r], bFlags[r] });
                    a[r] = result.number;
                    aFlags[r] = static_cast<quint32>(result.flags);
                    allSquares = allSquares && aFlags[r] == ZDataValue::RealKind;
                }
            }
            aReal = allSquares;
            return;
        }
        default:
            break;
        }
    }
    quint32 other = 0;
    for (unsigned int r = 0; r < n; ++r) {
        const Slot result = TwoSlots(function, Slot { a[r], aFlags[r] }, Slot { b[r], bFlags[r] });
        a[r] = result.number;
        aFlags[r] = static_cast<quint32>(result.flags);
        other |= aFlags[r] ^ ZDataValue::RealKind;
    }
    aReal = other == 0;
}

// Runs the program over n rows from first (none of them row 0), step by
// step over the whole block, with the row-by-row rules: a skipped node is
// empty, a literal is cached the first time a row reads it, the assignment
// keeps the last row's value, and rows without an independent value have
// status 6 and evaluate nothing.
void RunProgramBlock(ZCalcEvaluatorWork& w, bool useDegrees, const BlockSource& source,
    unsigned int independentInput, unsigned int first, unsigned int n, ZCalcResultData* results)
{
    using namespace ZCalcParserLib;
    // Independent values.
    uint8_t* runs = w.blockRuns.data();
    ZDataValue* independent = w.blockIndependent.data();
    bool anyRuns = true;
    if (independentInput == kNoInput) {
        for (unsigned int r = 0; r < n; ++r)
            independent[r] = ZDataValue(static_cast<double>(first + r) + 1.0);
        std::fill(runs, runs + n, 1);
    } else if (source.dependencies && source.bundle) {
        int32_t* statuses = w.blockStatus.data();
        const bool all
            = source.bundle->GetDataBlockFromInput(independentInput, first, n, independent, statuses) == 0;
        anyRuns = false;
        for (unsigned int r = 0; r < n; ++r) {
            runs[r] = all || statuses[r] == 0;
            anyRuns = anyRuns || runs[r];
        }
    } else {
        std::fill(runs, runs + n, 0);
        anyRuns = false;
    }

    if (anyRuns) {
        int32_t openLevels = 0;
        for (Op& op : w.program) {
            const int32_t depth = op.depth;
            const std::size_t at = static_cast<std::size_t>(depth) * kBlock;
            double* numbers = w.blockNumbers.data() + at;
            quint32* flags = w.blockFlags.data() + at;
            switch (op.code) {
            case OpCode::Constant:
                if (op.uncached && AnyRowRuns(w, n, openLevels)) {
                    // The walk caches a literal the first time it reads it.
                    Cache(op.node, op.constant);
                    op.uncached = false;
                }
                FillColumn(w, depth, n, ToSlot(op.constant));
                break;
            case OpCode::Fixed:
                FillColumn(w, depth, n, ToSlot(op.constant));
                break;
            case OpCode::Zero:
                FillColumn(w, depth, n, Slot { 0.0, ZDataValue::RealKind });
                break;
            case OpCode::Variable:
                FillColumn(w, depth, n, Slot { op.node->left.sym->value, ZDataValue::RealKind });
                break;
            case OpCode::FitParameter:
                // Rows of a data set have no curve-fit parameters.
                FillColumn(w, depth, n, Slot { 0.0, ZDataValue::RealKind });
                break;
            case OpCode::Input: {
                const bool all = ReadMeasurementBlock(
                    source, GetNodeInputIndex(op.node), first, n, w.blockRead.data(), w.blockStatus.data());
                ReadColumn(w, depth, n, all, Slot { op.node->left.sym->value, ZDataValue::RealKind });
                break;
            }
            case OpCode::TransformRead: {
                const bool all = ReadMeasurementBlock(
                    source, GetNodeInputIndex(op.node), first, n, w.blockRead.data(), w.blockStatus.data());
                ReadColumn(w, depth, n, all, Slot { 0.0, ZDataValue::RealKind });
                break;
            }
            case OpCode::One:
                OneColumn(op.function, numbers - kBlock, flags - kBlock,
                    w.blockReal[static_cast<std::size_t>(depth - 1)], n, useDegrees, first);
                break;
            case OpCode::Two:
                TwoColumns(op.function, numbers - 2 * kBlock, flags - 2 * kBlock,
                    w.blockReal[static_cast<std::size_t>(depth - 2)], numbers - kBlock, flags - kBlock,
                    w.blockReal[static_cast<std::size_t>(depth - 1)], n);
                break;
            case OpCode::SkipUnusable: {
                uint8_t* skipped = w.blockSkipped.data() + static_cast<std::size_t>(op.opensSkip) * kBlock;
                const double* left = numbers - kBlock;
                const quint32* leftFlags = flags - kBlock;
                for (unsigned int r = 0; r < n; ++r)
                    skipped[r] = !UsableSlot(Slot { left[r], leftFlags[r] });
                openLevels = op.opensSkip + 1;
                break;
            }
            case OpCode::Unary: {
                double* values = numbers - kBlock;
                quint32* valueFlags = flags - kBlock;
                const NodeType type = op.node->nodeType;
                if (type == kNodeUnaryPlus || type == kNodeQuantity)
                    break;
                quint32 other = 0;
                for (unsigned int r = 0; r < n; ++r) {
                    const Slot result = UnarySlot(type, Slot { values[r], valueFlags[r] });
                    values[r] = result.number;
                    valueFlags[r] = static_cast<quint32>(result.flags);
                    other |= valueFlags[r] ^ ZDataValue::RealKind;
                }
                w.blockReal[static_cast<std::size_t>(depth - 1)] = other == 0;
                break;
            }
            case OpCode::Assign: {
                // The target keeps the value of the last row evaluated.
                const std::size_t top = at - kBlock;
                for (unsigned int r = n; r-- > 0;) {
                    if (!runs[r])
                        continue;
                    if (op.node->left.sym)
                        op.node->left.sym->value
                            = (w.blockFlags[top + r] & ZDataValue::KindMask) == ZDataValue::ImaginaryKind
                            ? std::nan("")
                            : w.blockNumbers[top + r];
                    break;
                }
                break;
            }
            case OpCode::InputValue:
            case OpCode::Transform:
                // Not in block programs (PrepareBlocks).
                break;
            }
            if (op.closesSkip >= 0) {
                // Rows whose left operand was not usable skipped the node: empty.
                const std::size_t result = at - 2 * kBlock;
                const uint8_t* skipped
                    = w.blockSkipped.data() + static_cast<std::size_t>(op.closesSkip) * kBlock;
                for (unsigned int r = 0; r < n; ++r) {
                    if (skipped[r]) {
                        w.blockNumbers[result + r] = 0.0;
                        w.blockFlags[result + r] = ZDataValue::EmptyKind;
                        w.blockReal[static_cast<std::size_t>(depth - 2)] = 0;
                    }
                }
                openLevels = op.closesSkip;
            }
        }
    }

    const double* numbers = w.blockNumbers.data();
    const quint32* flags = w.blockFlags.data();
    for (unsigned int r = 0; r < n; ++r) {
        ZCalcResultData& result = results[r];
        if (runs[r]) {
            result.status = 0;
            result.inputValue = independent[r];
            result.result = ToValue(Slot { numbers[r], flags[r] });
        } else {
            result.status = 6;
            result.inputValue = ZDataValue(0.0);
            result.result = ZDataValue(0.0);
        }
    }
}

} // namespace ZCalcEvaluatorNs

// ---------------------------------------------------------------- context

unsigned int ZCalcEvaluationData::GetDataSize() const
{
    return bundle ? bundle->GetAlignedDataSize() : 0;
}

int32_t ZCalcEvaluationData::GetDataAtInputIndex(unsigned int input, unsigned int, ZDataValue& value) const
{
    if (input == ZCalcEvaluatorNs::kNoInput)
        return 6;
    if (!bundle || !dependencies)
        return 8;
    return bundle->GetDataFromInput(input, pointIndex, value);
}

int32_t ZCalcEvaluationData::GetDataAtMeasurementIndex(
    unsigned int measurement, unsigned int, ZDataValue& value) const
{
    if (!dependencies || measurement >= static_cast<unsigned int>(dependencies->size()))
        return 6;
    const int32_t input = dependencies->at(static_cast<int>(measurement)).inputIndex;
    if (input == -2) {
        if (!inputValues || measurement >= static_cast<unsigned int>(inputValues->size()))
            return 5;
        value = inputValues->at(static_cast<int>(measurement));
        return 0;
    }
    if (!bundle)
        return 8;
    return bundle->GetDataFromInput(static_cast<unsigned int>(input), pointIndex, value);
}

unsigned int ZCalcEvaluationData::MapMeasurementIndexToInputIndex(unsigned int measurement) const
{
    if (!dependencies || measurement >= static_cast<unsigned int>(dependencies->size()))
        return ZCalcEvaluatorNs::kNoInput;
    return static_cast<unsigned int>(dependencies->at(static_cast<int>(measurement)).inputIndex);
}

// ---------------------------------------------------------------- evaluator

ZCalcEvaluator::ZCalcEvaluator(bool degrees)
    : usesDegrees(degrees)
    , mWork(std::make_unique<ZCalcEvaluatorWork>())
{
    mWork->frames.reserve(64);
    mWork->values.reserve(64);
}

ZCalcEvaluator::~ZCalcEvaluator() = default;

void ZCalcEvaluator::SetValueConverter(ZCalcParserLib::ICalcValueConverter* converter)
{
    ZCalcEvaluatorNs::gValueConverter.store(converter);
}

ZCalcResultData ZCalcEvaluator::Evaluate(ASTNode* root, bool)
{
    ZCalcEvaluationData context;
    context.result = Run(root, context, true);
    if ((context.status == 0 || context.status == 2) && context.result.IsEmpty())
        context.status = 1;
    return context;
}

ZCalcResultData ZCalcEvaluator::Evaluate(ASTNode* root, ZDataValue x)
{
    ZCalcEvaluationData context;
    context.inputValue = x;
    context.defaultValue = &x;
    context.result = Run(root, context, true);
    return context;
}

ZCalcResultData ZCalcEvaluator::Evaluate(
    ASTNode* root, ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters)
{
    ZCalcEvaluationData context;
    context.inputValue = x;
    context.defaultValue = &x;
    context.fitParameters = &parameters;
    context.result = Run(root, context, true);
    return context;
}

ZCalcResultData ZCalcEvaluator::Evaluate(ASTNode* root, const ExperimentUID& dataSet, unsigned int point,
    unsigned int independentInput, const QList<ZExpressionDataDependencyInfo>* dependencies,
    const ZCalcParserLib::ICalcRowReader* bundle, const QVector<ZDataValue>* inputValues)
{
    ZCalcEvaluationData context;
    context.dataSetId = dataSet;
    context.pointIndex = point;
    context.bundle = bundle;
    context.inputValues = inputValues;
    context.dependencies = dependencies;
    if (independentInput == ZCalcEvaluatorNs::kNoInput)
        context.inputValue = ZDataValue(static_cast<double>(point) + 1.0);
    else {
        ZDataValue independent;
        if (dependencies && bundle && bundle->GetDataFromInput(independentInput, point, independent) == 0)
            context.inputValue = independent;
        else {
            context.status = 6;
            return context;
        }
    }
    ZCalcEvaluatorWork& w = *mWork;
    const uint64_t generation = ZCalcEvaluatorNs::gTreeGeneration.load(std::memory_order_acquire);
    if (point != 0 && w.programValid && w.programRoot == root && w.programGeneration == generation
        && w.programDegrees == usesDegrees) {
        context.result = RunProgram(context);
        return context;
    }
    context.result = Run(root, context, true);
    // The first row has set the tree's caches; the next rows run its program.
    w.programRoot = root;
    w.programGeneration = generation;
    w.programDegrees = usesDegrees;
    w.programValid = Compile(root);
    if (w.programValid)
        ZCalcEvaluatorNs::PrepareBlocks(w);
    return context;
}

void ZCalcEvaluator::EvaluateRows(ASTNode* root, const ExperimentUID& dataSet, unsigned int first,
    unsigned int count, unsigned int independentInput,
    const QList<ZExpressionDataDependencyInfo>* dependencies, const ZCalcParserLib::ICalcRowReader* bundle,
    const QVector<ZDataValue>* inputValues, ZCalcResultData* results)
{
    if (!Z_EXPECTS(results != nullptr || count == 0))
        return;
    ZCalcEvaluatorWork& w = *mWork;
    const ZCalcEvaluatorNs::BlockSource source { dependencies, bundle, inputValues };
    unsigned int done = 0;
    while (done < count) {
        const unsigned int point = first + done;
        // Blocks need the program the rows before made for this tree.
        const uint64_t generation = ZCalcEvaluatorNs::gTreeGeneration.load(std::memory_order_acquire);
        if (point == 0 || !w.programValid || !w.programBlocks || w.programRoot != root
            || w.programGeneration != generation || w.programDegrees != usesDegrees) {
            results[done]
                = Evaluate(root, dataSet, point, independentInput, dependencies, bundle, inputValues);
            ++done;
            continue;
        }
        const unsigned int n = std::min(count - done, kRowBlock);
        ZCalcEvaluatorNs::RunProgramBlock(w, usesDegrees, source, independentInput, point, n, results + done);
        done += n;
    }
}

void ZCalcEvaluator::NotifyTreeChanged()
{
    ZCalcEvaluatorNs::gTreeGeneration.fetch_add(1, std::memory_order_acq_rel);
}

ZDataValue ZCalcEvaluator::ResumeEvaluation(ASTNode* node, ZCalcEvaluationData& context)
{
    return Run(node, context, false);
}

bool ZCalcEvaluator::EvaluatesToZero(const ZDataValue& value)
{
    if (value.IsEmpty())
        return true;
    return value.ToDouble() == 0.0;
}

bool ZCalcEvaluator::EvaluatesToZero(ASTNode* node, ZCalcEvaluationData& context)
{
    return EvaluatesToZero(Run(node, context, false));
}

ZDataValue ZCalcEvaluator::CalculateFactorial(const ZDataValue& value)
{
    if (!value.IsUsableNumber())
        return value;
    const double number = value.GetNumber() + 0.5;
    // From 171 on the product is beyond the largest double; the bound also
    // keeps a huge or infinite argument from looping or overflowing the count.
    if (number >= 171.0)
        return ZDataValue(std::numeric_limits<double>::infinity());
    const long n = static_cast<long>(number);
    double product = 1.0;
    for (long i = 2; i <= n; ++i)
        product *= static_cast<double>(i);
    return ZDataValue(product);
}

void ZCalcEvaluator::Unevaluate(ASTNode* root)
{
    using namespace ZCalcParserLib;
    NotifyTreeChanged();
    std::vector<ASTNode*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (IsConstantOrRef(node->nodeType))
            continue;
        if (node->evalState == kEvalDone)
            node->evalState = kEvalNone;
        if (UsesLeftNode(node) && node->left.node)
            pending.push_back(node->left.node);
        if (UsesRightNode(node) && node->right.node)
            pending.push_back(node->right.node);
    }
}

// The main loop. Each frame is one node being evaluated; its phase counts
// the children done, whose values wait on the value stack. Children that
// need no frame of their own (cached nodes, numbers, references) are
// evaluated in place.
ZDataValue ZCalcEvaluator::Run(ASTNode* root, ZCalcEvaluationData& ctx, bool topLevel)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcEvaluatorNs;
    ZCalcEvaluatorWork& w = *mWork;
    const std::size_t baseFrames = w.frames.size();
    const bool useDegrees = usesDegrees;

    auto statusAllows = [&ctx]() { return ctx.status == 0 || ctx.status == 2; };

    auto leafValue = [&](ASTNode* node, ZDataValue& out) -> bool {
        // Evaluates a node that needs no frame; false when it needs one.
        if (!node) {
            yyerror("internal error: null RecEvaluate");
            out = ZDataValue(0.0);
            return true;
        }
        if (node->evalState == kEvalDone) {
            out = ZDataValue(node->value);
            return true;
        }
        if (!statusAllows()) {
            out = ZDataValue(0.0);
            return true;
        }
        switch (node->nodeType) {
        case kNodeNumber:
            out = ZDataValue(node->left.number);
            Cache(node, out);
            return true;
        case kNodeDegreeNumber:
            out = ZDataValue(useDegrees ? node->left.number : node->left.number * kDegreesToRadians);
            Cache(node, out);
            return true;
        case kNodeReference: {
            symbol* sym = node->left.sym;
            out = ZDataValue(0.0);
            if (!sym)
                return true;
            switch (sym->symbolType) {
            case kSymbolFitParameter: {
                const uint32_t index = sym->GetFitParameterIndex();
                if (ctx.fitParameters && index < static_cast<uint32_t>(ctx.fitParameters->size()))
                    out = ZDataValue(ctx.fitParameters->at(static_cast<int>(index)).value);
                return true;
            }
            case kSymbolVariable:
                out = ZDataValue(sym->value);
                return true;
            case kSymbolValue: {
                double number = sym->value;
                ASTNode* qualifier = node->right.node;
                ICalcValueConverter* converter = gValueConverter.load();
                if (converter && qualifier && qualifier->nodeType == kNodeRunQualifier)
                    number = converter->UnitConvertDataSourceValue(sym, qualifier->left.integer, number);
                out = ZDataValue(number);
                Cache(node, out);
                return true;
            }
            default:
                if (node->evalState == kEvalInput) {
                    ZDataValue read;
                    if (ctx.GetDataAtMeasurementIndex(GetNodeInputIndex(node), ctx.pointIndex, read) == 0)
                        out = Masked(read);
                    else
                        out = ctx.defaultValue ? Masked(*ctx.defaultValue) : ZDataValue(sym->value);
                }
                return true;
            }
        }
        case kNodeFunctionDeclaration:
        case kNodeInfinity:
        case kNodeEmptyParameter:
            out = ZDataValue(0.0);
            return true;
        default:
            return false;
        }
    };

    // Pushes a child: its value when it needs no frame, else its frame.
    auto pushChild = [&](ASTNode* node) {
        ZDataValue value;
        if (leafValue(node, value))
            w.values.push_back(value);
        else
            w.frames.push_back(Frame { node, kPhaseEnter, 0, 0, 0, false });
    };
    auto popValue = [&w]() {
        ZDataValue value = w.values.back();
        w.values.pop_back();
        return value;
    };
    auto finish = [&w](const ZDataValue& value) {
        w.values.push_back(Masked(value));
        w.frames.pop_back();
    };
    // The caching rule of function results.
    auto cacheFunction
        = [](ASTNode* node, FuncType function, Arity arity, bool isCall, const ZDataValue& result) {
              ASTNode* right = node->right.node;
              if (isCall && IsTwoArgumentLogic(function) && right && right->nodeType == kNodeArgumentList
                  && IsDone(right->left.node) && IsDone(right->right.node))
                  Cache(right, result);
              // A random number must be drawn again for every point.
              if (function == kFuncRandom)
                  return;
              if (isCall || arity == Arity::One) {
                  if (IsDone(right))
                      Cache(node, result);
              } else if (arity == Arity::Two) {
                  if (IsDone(node->left.node) && IsDone(right))
                      Cache(node, result);
              }
          };
    auto oneArgument = [&](FuncType function, const ZDataValue& argument) {
        return OneArgument(function, argument, useDegrees, ctx.pointIndex);
    };
    auto twoArguments = [](FuncType function, const ZDataValue& a, const ZDataValue& b) {
        return TwoArguments(function, a, b);
    };

    {
        ZDataValue value;
        if (leafValue(root, value))
            return Masked(value);
        w.frames.push_back(Frame { root, kPhaseEnter, 0, 0, 0, topLevel });
    }

    while (w.frames.size() > baseFrames) {
        const std::size_t index = w.frames.size() - 1;
        Frame frame = w.frames[index];
        ASTNode* node = frame.node;
        const int32_t phase = frame.phase;
        w.frames[index].phase = phase + 1;

        if (phase == kPhaseEnter && !statusAllows()) {
            finish(ZDataValue(0.0));
            continue;
        }

        switch (node->nodeType) {
        case kNodeAdd:
        case kNodeSubtract:
        case kNodeMultiply:
        case kNodeDivide:
        case kNodeImpliedMultiply:
        case kNodePower:
        case kNodeSuperscriptPower:
        case kNodeGreater:
        case kNodeLess:
        case kNodeNotEqual:
        case kNodeEqual:
        case kNodeGreaterEqual:
        case kNodeLessEqual: {
            const FuncType function = OperatorFunction(node->nodeType);
            if (phase == 0) {
                pushChild(node->left.node);
            } else if (phase == 1) {
                // Only the arithmetic operators evaluate a right side after a
                // left side that is not usable.
                if (!IsArithmetic(function) && !Usable(w.values.back())) {
                    w.values.pop_back();
                    const ZDataValue result;
                    cacheFunction(node, function, Arity::Two, false, result);
                    finish(result);
                } else
                    pushChild(node->right.node);
            } else {
                const ZDataValue right = popValue();
                const ZDataValue left = popValue();
                const ZDataValue result = twoArguments(function, left, right);
                cacheFunction(node, function, Arity::Two, false, result);
                finish(result);
            }
            break;
        }
        case kNodeAbsolute:
        case kNodeUnaryPlus:
        case kNodeQuantity:
        case kNodeNegate: {
            if (phase == 0) {
                pushChild(node->left.node);
                break;
            }
            const ZDataValue child = popValue();
            ZDataValue result = child;
            if (node->nodeType == kNodeAbsolute)
                result = ZDataValue(std::fabs(child.ToDouble()));
            else if (node->nodeType == kNodeNegate)
                result = child * -1.0;
            ASTNode* inner = node->left.node;
            if (inner) {
                node->evalState = inner->evalState == kEvalDone && result.GetKind() != ZDataValue::RealKind
                    ? kEvalNone
                    : inner->evalState;
                if (node->evalState == kEvalDone)
                    node->value = result.GetNumber();
            }
            finish(result);
            break;
        }
        case kNodeFunctionCall: {
            symbol* sym = node->left.sym;
            const FuncType function
                = sym && sym->symbolType == kSymbolFunction ? sym->functionType : kFuncNone;
            const Arity arity = FunctionArity(function);
            ASTNode* argument = node->right.node;
            if (arity == Arity::Fixed || arity == Arity::None || !argument) {
                const ZDataValue result = FixedValue(function);
                cacheFunction(node, function, arity, true, result);
                finish(result);
            } else if (arity == Arity::One) {
                if (phase == 0)
                    pushChild(argument);
                else {
                    const ZDataValue result = oneArgument(function, popValue());
                    cacheFunction(node, function, arity, true, result);
                    finish(result);
                }
            } else if (arity == Arity::WholeList) {
                if (argument->nodeType != kNodeArgumentList || !argument->right.node) {
                    finish(ZDataValue());
                } else if (phase == 0)
                    pushChild(argument);
                else {
                    const ZDataValue list = popValue();
                    const ZDataValue result(list.ToDouble() != 0.0 ? 1.0 : 0.0);
                    cacheFunction(node, function, arity, true, result);
                    finish(result);
                }
            } else {
                if (argument->nodeType != kNodeArgumentList) {
                    finish(ZDataValue());
                } else if (phase == 0)
                    pushChild(argument->left.node);
                else if (phase == 1) {
                    if (!Usable(w.values.back())) {
                        w.values.pop_back();
                        finish(ZDataValue());
                    } else
                        pushChild(argument->right.node);
                } else {
                    const ZDataValue b = popValue();
                    const ZDataValue a = popValue();
                    const ZDataValue result = twoArguments(function, a, b);
                    cacheFunction(node, function, arity, true, result);
                    finish(result);
                }
            }
            break;
        }
        case kNodeUserFunctionCall: {
            symbol* function = node->left.sym;
            if (phase == 0) {
                if (!function || !function->definition || w.userFunctionDepth >= kMaxUserFunctionNesting) {
                    // A function without body, or one that calls itself
                    // without end, has no value.
                    finish(ZDataValue());
                    break;
                }
                // The argument leaves in order, along the argument-list chain.
                const int32_t start = static_cast<int32_t>(w.arguments.size());
                std::vector<ASTNode*>& pending = w.arguments;
                ASTNode* chain = node->right.node;
                while (chain) {
                    if (chain->nodeType == kNodeArgumentList) {
                        if (chain->left.node) {
                            // A list on the left side is flattened too.
                            ASTNode* left = chain->left.node;
                            while (left && left->nodeType == kNodeArgumentList) {
                                pending.push_back(left->left.node);
                                left = left->right.node;
                            }
                            if (left)
                                pending.push_back(left);
                        }
                        chain = chain->right.node;
                    } else {
                        pending.push_back(chain);
                        chain = nullptr;
                    }
                }
                Frame& current = w.frames[index];
                current.argumentStart = start;
                current.argumentCount = static_cast<int32_t>(w.arguments.size()) - start;
                ++w.userFunctionDepth;
                frame = current;
                if (frame.argumentCount >= kPhaseDefinition) {
                    w.arguments.resize(static_cast<std::size_t>(start));
                    --w.userFunctionDepth;
                    finish(ZDataValue());
                    break;
                }
            }
            if (phase < frame.argumentCount) {
                pushChild(w.arguments[static_cast<std::size_t>(frame.argumentStart + phase)]);
            } else if (phase == frame.argumentCount) {
                // Bind the parameters to the arguments' values, then run the body.
                const std::size_t firstValue
                    = w.values.size() - static_cast<std::size_t>(frame.argumentCount);
                Frame& current = w.frames[index];
                current.savedStart = static_cast<int32_t>(w.saved.size());
                current.phase = kPhaseDefinition;
                int32_t bound = 0;
                for (symlist* parameter = function->dependencies; parameter && bound < frame.argumentCount;
                     parameter = parameter->next, ++bound) {
                    symbol* sym = parameter->sym;
                    if (!sym)
                        continue;
                    w.saved.push_back(SavedParameter { sym, sym->value, sym->symbolType });
                    sym->value = w.values[firstValue + static_cast<std::size_t>(bound)].ToDouble();
                    sym->symbolType = kSymbolVariable;
                }
                pushChild(function->definition);
            } else {
                const ZDataValue result = popValue();
                for (std::size_t i = w.saved.size(); i > static_cast<std::size_t>(frame.savedStart); --i) {
                    const SavedParameter& saved = w.saved[i - 1];
                    saved.sym->value = saved.value;
                    saved.sym->symbolType = saved.type;
                }
                w.saved.resize(static_cast<std::size_t>(frame.savedStart));
                bool constantArguments = true;
                for (int32_t i = 0; i < frame.argumentCount; ++i) {
                    if (!IsDone(w.arguments[static_cast<std::size_t>(frame.argumentStart + i)]))
                        constantArguments = false;
                }
                w.arguments.resize(static_cast<std::size_t>(frame.argumentStart));
                w.values.resize(w.values.size() - static_cast<std::size_t>(frame.argumentCount));
                --w.userFunctionDepth;
                // Cached only when every argument is constant: the same call
                // with other arguments gives another value.
                if (constantArguments)
                    Cache(node, result);
                finish(result);
            }
            break;
        }
        case kNodeTransform: {
            ICalcNodeTransform* transform = node->left.transform;
            if (!transform) {
                ctx.status = 8;
                finish(ZDataValue(0.0));
                break;
            }
            if (phase == 0 && !frame.topLevel && transform->GetDataSourceID() != ZData::NullDataSourceID) {
                // Its own data source holds the transform's values: read them
                // like a measurement's.
                ZDataValue read(0.0);
                if (ctx.GetDataAtMeasurementIndex(GetNodeInputIndex(node), ctx.pointIndex, read) != 0)
                    read = ZDataValue(0.0);
                finish(read);
                break;
            }
            if (phase == 0) {
                if (ASTNode* independent = transform->GetIndependentNode())
                    pushChild(independent);
                else
                    w.values.push_back(ctx.inputValue);
            } else if (phase == 1) {
                if (ASTNode* data = transform->GetDataNode())
                    pushChild(data);
                else
                    w.values.push_back(ZDataValue());
            } else {
                const ZDataValue y = popValue();
                const ZDataValue x = popValue();
                const ZDataPoint2D in(x, y);
                ZDataPoint2D out;
                int32_t status;
                if (transform->TransformRequiresDataSpan())
                    status = transform->EvaluateTransform(ctx.dataSetId, this, &ctx, in, out);
                else if (transform->TransformAlsoRequiresIndependentData())
                    status = transform->EvaluateTransform(
                        ctx.dataSetId, ctx.pointIndex, ctx.inputValue, in, out);
                else
                    status = transform->EvaluateTransform(ctx.dataSetId, ctx.pointIndex, in, out);
                ctx.status = status;
                if (status == 0 || status == 2) {
                    ctx.inputValue = Masked(out.x);
                    finish(out.y);
                } else
                    finish(ZDataValue(0.0));
            }
            break;
        }
        case kNodeArgumentList:
            if (phase == 0)
                pushChild(node->left.node);
            else if (phase == 1) {
                w.values.pop_back();
                pushChild(node->right.node);
            } else
                finish(popValue());
            break;
        case kNodeStatementList:
            if (phase == 0)
                pushChild(node->left.node);
            else if (phase == 1 && node->right.node) {
                w.values.pop_back();
                pushChild(node->right.node);
            } else
                finish(popValue());
            break;
        case kNodeAssignment: {
            if (phase == 0) {
                pushChild(node->right.node);
                break;
            }
            const ZDataValue result = popValue();
            if (node->left.sym)
                node->left.sym->value = result.ToDouble();
            if (ASTNode* right = node->right.node) {
                node->evalState = right->evalState;
                node->value = right->value;
            }
            finish(result);
            break;
        }
        case kNodeModelRange:
        case kNodeRangeBounds:
            // Both sides are evaluated for their cached values; a missing
            // third element is skipped. The range itself has the value 0.
            if (phase == 0) {
                if (node->left.node)
                    pushChild(node->left.node);
                else
                    w.values.push_back(ZDataValue(0.0));
            } else if (phase == 1) {
                w.values.pop_back();
                if (node->right.node)
                    pushChild(node->right.node);
                else
                    w.values.push_back(ZDataValue(0.0));
            } else {
                w.values.pop_back();
                finish(ZDataValue(0.0));
            }
            break;
        case kNodeIfThen:
            if (phase == 0)
                pushChild(node->left.node);
            else if (phase == 1) {
                const double condition = w.values.back().ToDouble();
                if (condition != 0.0 || std::isnan(condition)) {
                    w.values.pop_back();
                    pushChild(node->right.node);
                } else
                    finish(popValue());
            } else
                finish(popValue());
            break;
        case kNodeIfThenElse: {
            ASTNode* branches = node->right.node;
            if (!branches || branches->nodeType != kNodeBranches) {
                finish(ZDataValue(0.0));
                break;
            }
            if (phase == 0)
                pushChild(node->left.node);
            else if (phase == 1) {
                const double condition = popValue().ToDouble();
                pushChild(
                    condition != 0.0 || std::isnan(condition) ? branches->left.node : branches->right.node);
            } else
                finish(popValue());
            break;
        }
        default:
            yyerror("internal error: bad node %d\n", static_cast<int>(node->nodeType));
            finish(ZDataValue(0.0));
            break;
        }
    }
    return popValue();
}

// ---------------------------------------------------------------- row programs

// Makes the row program of a tree whose first row the tree walk has just
// evaluated: cached nodes become constants, the rest become steps in the
// order the walk finishes them. Trees with parts the program does not cover
// (user functions, conditions, statement lists, model ranges) keep the tree
// walk; so do trees too deep for the compiler's own recursion.
bool ZCalcEvaluator::Compile(ASTNode* root)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcEvaluatorNs;
    std::vector<Op>& program = mWork->program;
    program.clear();
    constexpr int kMaxDepth = 2000;

    auto addOp = [&program](OpCode code, uint8_t arity, uint32_t start, ASTNode* node, FuncType function,
                     const ZDataValue& constant = ZDataValue()) {
        program.push_back(Op { code, arity, false, function, start, 0, node, constant, 0, -1, -1 });
    };

    std::function<bool(ASTNode*, int)> compile = [&](ASTNode* node, int depth) -> bool {
        if (!node || depth > kMaxDepth)
            return false;
        const uint32_t start = static_cast<uint32_t>(program.size());
        if (node->evalState == kEvalDone) {
            addOp(OpCode::Constant, 0, start, node, kFuncNone, ZDataValue(node->value));
            return true;
        }
        switch (node->nodeType) {
        case kNodeNumber:
            addOp(OpCode::Constant, 0, start, node, kFuncNone, ZDataValue(node->left.number));
            program.back().uncached = true;
            return true;
        case kNodeDegreeNumber:
            addOp(OpCode::Constant, 0, start, node, kFuncNone,
                ZDataValue(usesDegrees ? node->left.number : node->left.number * kDegreesToRadians));
            program.back().uncached = true;
            return true;
        case kNodeReference: {
            symbol* sym = node->left.sym;
            if (!sym)
                addOp(OpCode::Zero, 0, start, node, kFuncNone);
            else if (sym->symbolType == kSymbolFitParameter)
                addOp(OpCode::FitParameter, 0, start, node, kFuncNone);
            else if (sym->symbolType == kSymbolVariable)
                addOp(OpCode::Variable, 0, start, node, kFuncNone);
            else if (sym->symbolType == kSymbolValue)
                return false;
            else if (node->evalState == kEvalInput)
                addOp(OpCode::Input, 0, start, node, kFuncNone);
            else
                addOp(OpCode::Zero, 0, start, node, kFuncNone);
            return true;
        }
        case kNodeFunctionDeclaration:
        case kNodeInfinity:
        case kNodeEmptyParameter:
            addOp(OpCode::Constant, 0, start, node, kFuncNone, ZDataValue(0.0));
            return true;
        case kNodeAdd:
        case kNodeSubtract:
        case kNodeMultiply:
        case kNodeDivide:
        case kNodeImpliedMultiply:
        case kNodePower:
        case kNodeSuperscriptPower:
        case kNodeGreater:
        case kNodeLess:
        case kNodeNotEqual:
        case kNodeEqual:
        case kNodeGreaterEqual:
        case kNodeLessEqual: {
            const FuncType function = OperatorFunction(node->nodeType);
            if (!compile(node->left.node, depth + 1))
                return false;
            std::size_t skip = program.size();
            if (!IsArithmetic(function))
                addOp(OpCode::SkipUnusable, 0, start, node, function);
            if (!compile(node->right.node, depth + 1))
                return false;
            addOp(OpCode::Two, 2, start, node, function);
            if (!IsArithmetic(function))
                program[skip].skipTo = static_cast<uint32_t>(program.size());
            return true;
        }
        case kNodeAbsolute:
        case kNodeUnaryPlus:
        case kNodeQuantity:
        case kNodeNegate:
            if (!compile(node->left.node, depth + 1))
                return false;
            addOp(OpCode::Unary, 1, start, node, kFuncNone);
            return true;
        case kNodeFunctionCall: {
            symbol* sym = node->left.sym;
            const FuncType function
                = sym && sym->symbolType == kSymbolFunction ? sym->functionType : kFuncNone;
            const Arity arity = FunctionArity(function);
            ASTNode* argument = node->right.node;
            if (arity == Arity::Fixed || arity == Arity::None || !argument) {
                addOp(OpCode::Fixed, 0, start, node, function, FixedValue(function));
                return true;
            }
            if (arity == Arity::One) {
                if (!compile(argument, depth + 1))
                    return false;
                addOp(OpCode::One, 1, start, node, function);
                return true;
            }
            if (arity != Arity::Two)
                return false;
            if (argument->nodeType != kNodeArgumentList) {
                addOp(OpCode::Fixed, 0, start, node, kFuncNone, ZDataValue());
                return true;
            }
            if (!compile(argument->left.node, depth + 1))
                return false;
            const std::size_t skip = program.size();
            addOp(OpCode::SkipUnusable, 0, start, node, function);
            if (!compile(argument->right.node, depth + 1))
                return false;
            addOp(OpCode::Two, 2, start, node, function);
            program[skip].skipTo = static_cast<uint32_t>(program.size());
            return true;
        }
        case kNodeTransform: {
            ICalcNodeTransform* transform = node->left.transform;
            if (!transform)
                return false;
            if (node != root && !(transform->GetDataSourceID() == ZData::NullDataSourceID)) {
                addOp(OpCode::TransformRead, 0, start, node, kFuncNone);
                return true;
            }
            if (ASTNode* independent = transform->GetIndependentNode()) {
                if (!compile(independent, depth + 1))
                    return false;
            } else
                addOp(OpCode::InputValue, 0, start, node, kFuncNone);
            if (ASTNode* data = transform->GetDataNode()) {
                if (!compile(data, depth + 1))
                    return false;
            } else
                addOp(OpCode::Constant, 0, start, node, kFuncNone, ZDataValue());
            addOp(OpCode::Transform, 2, start, node, kFuncNone);
            return true;
        }
        case kNodeAssignment:
            if (!compile(node->right.node, depth + 1))
                return false;
            addOp(OpCode::Assign, 1, start, node, kFuncNone);
            return true;
        default:
            return false;
        }
    };
    if (!compile(root, 0)) {
        program.clear();
        return false;
    }
    return true;
}

// Runs the row program with the walk's rules: each step's value keeps only
// its kind and the preview bit, and once a transform has ended the row, the
// nodes entered after it give 0 (cached ones their value).
ZDataValue ZCalcEvaluator::RunProgram(ZCalcEvaluationData& ctx)
{
    using namespace ZCalcParserLib;
    using namespace ZCalcEvaluatorNs;
    ZCalcEvaluatorWork& w = *mWork;
    std::vector<Op>& program = w.program;
    const std::size_t count = program.size();
    if (w.programStack.size() < count + 1)
        w.programStack.resize(count + 1);
    Slot* const base = w.programStack.data();
    Slot* top = base; // one past the last value
    const Slot zero { 0.0, ZDataValue::RealKind };
    const Slot empty { 0.0, ZDataValue::EmptyKind };
    const bool useDegrees = usesDegrees;
    std::size_t stopped = count; // the step whose transform ended the row
    for (std::size_t i = 0; i < count; ++i) {
        Op& op = program[i];
        if (stopped < count && op.start > stopped) {
            if (op.code == OpCode::Constant && !op.uncached)
                *top++ = ToSlot(op.constant);
            else if (op.code != OpCode::SkipUnusable) {
                top -= op.arity;
                *top++ = zero;
            }
            continue;
        }
        switch (op.code) {
        case OpCode::Constant:
            if (op.uncached) {
                // The walk caches a literal the first time it reads it.
                Cache(op.node, op.constant);
                op.uncached = false;
            }
            *top++ = ToSlot(op.constant);
            break;
        case OpCode::Fixed:
            *top++ = ToSlot(op.constant);
            break;
        case OpCode::Zero:
            *top++ = zero;
            break;
        case OpCode::Input: {
            ZDataValue read;
            if (ctx.GetDataAtMeasurementIndex(GetNodeInputIndex(op.node), ctx.pointIndex, read) == 0)
                *top++ = ToSlot(read);
            else
                *top++ = ctx.defaultValue ? ToSlot(*ctx.defaultValue) : Slot { op.node->left.sym->value, 1 };
            break;
        }
        case OpCode::Variable:
            *top++ = Slot { op.node->left.sym->value, ZDataValue::RealKind };
            break;
        case OpCode::FitParameter: {
            const uint32_t index = op.node->left.sym->GetFitParameterIndex();
            *top++ = ctx.fitParameters && index < static_cast<uint32_t>(ctx.fitParameters->size())
                ? Slot { ctx.fitParameters->at(static_cast<int>(index)).value, ZDataValue::RealKind }
                : zero;
            break;
        }
        case OpCode::One:
            top[-1] = OneSlot(op.function, top[-1], useDegrees, ctx.pointIndex);
            break;
        case OpCode::Two: {
            const Slot b = *--top;
            top[-1] = TwoSlots(op.function, top[-1], b);
            break;
        }
        case OpCode::SkipUnusable:
            if (!UsableSlot(top[-1])) {
                top[-1] = empty;
                i = op.skipTo - 1;
            }
            break;
        case OpCode::Unary:
            top[-1] = UnarySlot(op.node->nodeType, top[-1]);
            break;
        case OpCode::InputValue:
            *top++ = ToSlot(ctx.inputValue);
            break;
        case OpCode::TransformRead: {
            ZDataValue read(0.0);
            if (ctx.GetDataAtMeasurementIndex(GetNodeInputIndex(op.node), ctx.pointIndex, read) != 0)
                read = ZDataValue(0.0);
            *top++ = ToSlot(read);
            break;
        }
        case OpCode::Transform: {
            const ZDataValue y = ToValue(*--top);
            const ZDataPoint2D in(ToValue(*--top), y);
            ICalcNodeTransform* transform = op.node->left.transform;
            ZDataPoint2D out;
            int32_t status;
            if (transform->TransformRequiresDataSpan())
                status = transform->EvaluateTransform(ctx.dataSetId, this, &ctx, in, out);
            else if (transform->TransformAlsoRequiresIndependentData())
                status = transform->EvaluateTransform(ctx.dataSetId, ctx.pointIndex, ctx.inputValue, in, out);
            else
                status = transform->EvaluateTransform(ctx.dataSetId, ctx.pointIndex, in, out);
            ctx.status = status;
            if (status == 0 || status == 2) {
                ctx.inputValue = Masked(out.x);
                *top++ = ToSlot(out.y);
            } else {
                *top++ = zero;
                stopped = i;
            }
            break;
        }
        case OpCode::Assign:
            if (op.node->left.sym)
                op.node->left.sym->value = (top[-1].flags & ZDataValue::KindMask) == ZDataValue::ImaginaryKind
                    ? std::nan("")
                    : top[-1].number;
            break;
        }
    }
    return top > base ? ToValue(top[-1]) : ZDataValue(0.0);
}
