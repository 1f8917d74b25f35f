#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/CalcEnumerations.h"

#include <cstddef>
#include <cstdint>

struct ASTNode;
struct symbol;
class ZCalcEvaluator;
class ZDataPoint2D;
class ZDataValue;
struct ZCalcEvaluationData;

namespace ZCalcParserLib {

// Deepest nesting of brackets, calls and operators that the parser and the
// calculation reader accept. The tree's own walks (free, clone, searches) keep
// their pending nodes on the heap, so trees built by code, long operator
// chains and long argument lists may be deeper still without risk.
inline constexpr int kMaxExpressionDepth = 1000;

// What a transform node owns in its left slot: the binding of one data-set
// function call to its transform. The tree deletes it with the node and asks
// it only what the tree operations need.
class ICalcNodeTransform
{
public:
    ICalcNodeTransform() = default;
    virtual ~ICalcNodeTransform() = default;
    ICalcNodeTransform(const ICalcNodeTransform&) = delete;
    ICalcNodeTransform& operator=(const ICalcNodeTransform&) = delete;

    // The function symbol of the call the transform was bound to (not owned).
    virtual symbol* GetFunctionSymbol() const = 0;
    // The repository data source that supplies the call's data; the null
    // data-source identity while none is recorded.
    virtual ExperimentUID GetDataSourceID() const = 0;
    // True when the transform answers at once, without reading data.
    virtual bool TransformIsImmediate() = 0;

    // The data-source symbol of GetDataSourceID(); null while none.
    virtual symbol* GetDataSourceSymbol() const = 0;
    // The measurement word of the internal expression that feeds the data
    // source (its bits 16 to 23 describe the data the call uses); 0 until set.
    virtual uint64_t GetMeasurementFlags() const = 0;
    // The call's argument that supplies y, and the one that supplies x
    // (null when the function has none).
    virtual ASTNode* GetDataNode() const = 0;
    virtual ASTNode* GetIndependentNode() const = 0;
    // Which evaluation form the evaluator calls.
    virtual bool TransformRequiresDataSpan() = 0;
    virtual bool TransformAlsoRequiresIndependentData() = 0;
    // One row of the data set's transform instance; the answer is an
    // evaluation status (0 or 2 give out, 8 when no instance can be had).
    virtual int32_t EvaluateTransform(
        const ExperimentUID& dataSet, unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
        = 0;
    virtual int32_t EvaluateTransform(const ExperimentUID& dataSet, unsigned int index,
        const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out)
        = 0;
    // The form for transforms that evaluate their data argument at other rows
    // through the evaluator (ResumeEvaluation).
    virtual int32_t EvaluateTransform(const ExperimentUID& dataSet, ZCalcEvaluator* evaluator,
        const ZCalcEvaluationData* context, const ZDataPoint2D& in, ZDataPoint2D& out)
        = 0;
};

} // namespace ZCalcParserLib

// One slot of a node: a child node or the payload its kind keeps there.
// Engine texts are NUL-terminated UTF-8 arrays made with new[] (see
// CalcText.h) and owned by the node.
union ZCalcNodeSlot {
    ASTNode* node; // a child
    double number; // number literal's value
    char* text; // typed number, name, expression text
    symbol* sym; // referenced, called or assigned symbol (not owned)
    ZCalcParserLib::ICalcNodeTransform* transform; // kNodeTransform left (owned)
    int32_t integer; // unit, data group, group number, error column, marker
    int8_t sign; // kNodeInfinity left: <0 minus, 0 unsigned, >0 plus
};

// One node of an expression tree; all fields are zero at creation.
//
// Payload by kind (kinds not listed keep children in the slots they use):
//   kNodeNumber, kNodeDegreeNumber: left.number, right.text (as typed, may be null)
//   kNodeReference: left.sym; right.node = kNodeRunQualifier or null when a
//                   symbol is set, else right.text = the unresolved name
//   kNodeRunQualifier: left.integer = unit type (-1 none), right.node = kNodeDataGroupQualifier or null
//   kNodeDataGroupQualifier: left.integer = data group, right.integer = group number
//   kNodeFunctionCall, kNodeUserFunctionCall: left.sym, right.node = argument or kNodeArgumentList chain
//   kNodeFunctionDeclaration: left.sym (its parameter list is freed with the node), right.node = body
//   kNodeTransform: left.transform (owned), right.node = arguments
//   kNodeAssignment, kNodeBadAssignment: left.sym (target), right.node = expression
//   kNodeQuantity: left.node, right.integer = 1 made by the parser, 0 by the negation rewrite
//   kNodeExpressionString: left.text (owned), right.integer = error column
//   kNodeModelRange: left.node = kNodeRangeBounds, right.node = optional third element
//   kNodeInfinity: left.sign, right.text (as typed)
//   kNodeEmptyParameter, kNodeNone: nothing
struct ASTNode
{
    ZCalcParserLib::NodeType nodeType = ZCalcParserLib::kNodeNone;
    ZCalcParserLib::EvaluationState evalState = ZCalcParserLib::kEvalNone;
    // Cached value; for kEvalInput the low 32 bits hold the input index.
    double value = 0.0;
    // Blanks typed before the node's tokens; for kNodeExpressionString byte 3
    // holds the error length, for kNodeArgumentList the separator character.
    uint8_t spacing[4] = { 0, 0, 0, 0 };
    // Nesting depth recorded while the parser built the node; 0 when none was
    // recorded (a leaf, or a node made outside a parse), which counts as 1.
    int32_t parseDepth = 0;
    ZCalcNodeSlot left = { nullptr };
    ZCalcNodeSlot right = { nullptr };

    // Node blocks come from a per-thread cache of freed blocks, so building
    // and freeing trees (a parse on every keystroke) bypasses the general
    // allocator. A node may be freed on any thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

namespace ZCalcParserLib {

// The measurement input index a kEvalInput node keeps in the low 32 bits of
// its value.
uint32_t GetNodeInputIndex(const ASTNode* node);
void SetNodeInputIndex(ASTNode* node, uint32_t index);

} // namespace ZCalcParserLib

// One element of a symbol's dependency list; the list does not own the symbols.
struct symlist
{
    symbol* sym = nullptr;
    symlist* next = nullptr;
};
