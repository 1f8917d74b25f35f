#include "calculator/engine/ZCalcNodeHelper.h"

#include "calculator/engine/ZCalcEvaluator.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/transforms/ZCalcTransformHelper.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace ZCalcNodeHelperNs {

// Pushes the children a node uses so that the left one is taken first.
void PushChildren(std::vector<ASTNode*>& pending, ASTNode* node)
{
    using namespace ZCalcParserLib;
    if (UsesRightNode(node) && node->right.node != nullptr)
        pending.push_back(node->right.node);
    if (UsesLeftNode(node) && node->left.node != nullptr)
        pending.push_back(node->left.node);
}

bool IsNegationCall(const ASTNode* node)
{
    using namespace ZCalcParserLib;
    const symbol* function = node->left.sym;
    return node->nodeType == kNodeFunctionCall && function != nullptr
        && function->symbolType == kSymbolFunction && function->functionType == kFuncNeg;
}

bool ListHolds(const symlist* list, const symbol* sym)
{
    for (; list != nullptr; list = list->next) {
        if (list->sym == sym)
            return true;
    }
    return false;
}

// Depth first through dependency lists from start, looking for b (or a symbol
// standing for b's data source); symbols in visited are not entered again,
// which ends cycles.
bool ListReaches(symlist* start, const symbol* b, QSet<symbol*>& visited)
{
    std::vector<symlist*> pending { start };
    while (!pending.empty()) {
        symlist* element = pending.back();
        pending.pop_back();
        for (; element != nullptr; element = element->next) {
            symbol* sym = element->sym;
            if (sym == nullptr)
                continue;
            if (sym == b
                || (sym->dataSourceId == b->dataSourceId && sym->dataSourceId != ZData::NullUniqueID))
                return true;
            if (visited.contains(sym))
                continue;
            visited.insert(sym);
            symbol* next = sym;
            // A data-source symbol's uses are those of its counterpart.
            if (sym->isDataSourceSymbol != 0 && sym->counterpart != nullptr) {
                visited.insert(sym->counterpart);
                next = sym->counterpart;
            }
            if (next->dependencies != nullptr)
                pending.push_back(next->dependencies);
        }
    }
    return false;
}

} // namespace ZCalcNodeHelperNs

namespace ZCalcParserLib {

uint32_t GetNodeInputIndex(const ASTNode* node)
{
    if (node == nullptr)
        return 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &node->value, sizeof bits);
    return static_cast<uint32_t>(bits & 0xFFFFFFFFu);
}

void SetNodeInputIndex(ASTNode* node, uint32_t index)
{
    if (node == nullptr)
        return;
    const uint64_t bits = index;
    std::memcpy(&node->value, &bits, sizeof bits);
}

} // namespace ZCalcParserLib

namespace ZCalcNodeHelperNs {

// The blocks of freed nodes one thread keeps for its next nodes: a bounded
// list threaded through the blocks themselves. Sanitizer builds use the
// general allocator, which checks every block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCacheNodeBlocks = false;
#else
constexpr bool kCacheNodeBlocks = true;
#endif

class NodeBlockCache
{
public:
    using FreeBlock = ZCalcNodeRoom;

    NodeBlockCache() = default;
    NodeBlockCache(const NodeBlockCache&) = delete;
    NodeBlockCache& operator=(const NodeBlockCache&) = delete;
    ~NodeBlockCache()
    {
        mClosed = true;
        while (mHead != nullptr) {
            FreeBlock* next = mHead->next;
            ::operator delete(mHead);
            mHead = next;
        }
        mTail = nullptr;
        mCount = 0;
    }

    void* Take()
    {
        if (mHead == nullptr)
            return ::operator new(sizeof(ASTNode));
        FreeBlock* block = mHead;
        mHead = block->next;
        if (mHead == nullptr)
            mTail = nullptr;
        --mCount;
        return block;
    }

    void Give(void* block)
    {
        // A node freed while the thread ends, after its cache went, goes
        // straight back.
        if (mClosed || mCount >= kMaxBlocks) {
            ::operator delete(block);
            return;
        }
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = mHead;
        mHead = freed;
        if (mTail == nullptr)
            mTail = freed;
        ++mCount;
    }

    // The blocks of a whole freed tree (or a reserve's unused rooms), linked
    // through themselves: taken in one step while they fit, the rest go
    // back one by one.
    void GiveChain(FreeBlock* head, FreeBlock* tail, int count)
    {
        if (head == nullptr)
            return;
        if (!mClosed && count <= kMaxBlocks - mCount) {
            tail->next = mHead;
            mHead = head;
            if (mTail == nullptr)
                mTail = tail;
            mCount += count;
            return;
        }
        while (head != nullptr) {
            FreeBlock* next = head->next;
            Give(head);
            head = next;
        }
    }

    // Hands over every block held, as a chain; false when none is held.
    bool TakeAll(FreeBlock*& head, FreeBlock*& tail, int& count)
    {
        if (mHead == nullptr)
            return false;
        head = mHead;
        tail = mTail;
        tail->next = nullptr;
        count = mCount;
        mHead = nullptr;
        mTail = nullptr;
        mCount = 0;
        return true;
    }

private:
    static_assert(sizeof(FreeBlock) <= sizeof(ASTNode), "a free block lives in a node's room");
    static constexpr int kMaxBlocks = 4096;

    FreeBlock* mHead = nullptr;
    // The last block of the list, so a whole list can join another at once.
    FreeBlock* mTail = nullptr;
    int mCount = 0;
    bool mClosed = false;
};

thread_local NodeBlockCache tNodeBlocks;

// Frees what a node owns besides its children (texts, a transform, a
// declaration's parameter list); the node itself stays.
void ReleasePayload(ASTNode* node);

// The kinds ReleasePayload frees anything for; the others need no call.
inline bool MayOwnPayload(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    switch (type) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity:
    case kNodeReference:
    case kNodeFunctionDeclaration:
    case kNodeTransform:
    case kNodeExpressionString:
        return true;
    default:
        return false;
    }
}

} // namespace ZCalcNodeHelperNs

void* ASTNode::operator new(std::size_t size)
{
    if (!ZCalcNodeHelperNs::kCacheNodeBlocks || size != sizeof(ASTNode))
        return ::operator new(size);
    return ZCalcNodeHelperNs::tNodeBlocks.Take();
}

void ASTNode::operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    if (!ZCalcNodeHelperNs::kCacheNodeBlocks) {
        ::operator delete(block);
        return;
    }
    ZCalcNodeHelperNs::tNodeBlocks.Give(block);
}

ASTNode* ZCalcNodeHelper::NewCalcNode(ZCalcParserLib::NodeType type, ZCalcNodeArray* owner)
{
    auto* node = new ASTNode();
    node->nodeType = type;
    if (owner != nullptr)
        owner->AddCreatedNode(node);
    return node;
}

bool ZCalcNodeReserve::Refill()
{
    if (!ZCalcNodeHelperNs::kCacheNodeBlocks || !mOpen)
        return false;
    return ZCalcNodeHelperNs::tNodeBlocks.TakeAll(mHead, mTail, mCount);
}

void ZCalcNodeReserve::Release()
{
    if (mHead == nullptr)
        return;
    ZCalcNodeHelperNs::tNodeBlocks.GiveChain(mHead, mTail, mCount);
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
}

void ZCalcNodeHelper::DestroyCalcNode(ASTNode* node, bool recursive)
{
    if (recursive)
        RecFreeCalcNode(node);
    else
        FreeCalcNode(node);
}

void ZCalcNodeHelper::RecFreeCalcNode(ASTNode* node)
{
    using namespace ZCalcParserLib;
    // Pending right children on a list, not the call stack, so a tree of
    // any depth frees without deep recursion; the walk goes down the left
    // children directly. The list lives in place until a tree is wider
    // than a typed line's, then on the heap.
    constexpr size_t kInPlace = 64;
    ASTNode* inPlace[kInPlace];
    size_t count = 0;
    std::vector<ASTNode*> spilled;
    ZCalcNodeHelperNs::NodeBlockCache::FreeBlock* freedHead = nullptr;
    ZCalcNodeHelperNs::NodeBlockCache::FreeBlock* freedTail = nullptr;
    int freedCount = 0;
    ASTNode* current = node;
    while (current != nullptr) {
        // A reference without a symbol keeps its name in the right slot.
        const NodeType type = current->nodeType;
        ASTNode* right = (type == kNodeReference ? current->left.sym != nullptr : UsesRightNode(type))
            ? current->right.node
            : nullptr;
        ASTNode* left = UsesLeftNode(type) ? current->left.node : nullptr;
        if (type == kNodeReference ? current->left.sym == nullptr : ZCalcNodeHelperNs::MayOwnPayload(type))
            ZCalcNodeHelperNs::ReleasePayload(current);
        if (!ZCalcNodeHelperNs::kCacheNodeBlocks) {
            delete current;
        } else {
            // The node's room joins the tree's chain, handed to the cache at once.
            current->~ASTNode();
            auto* block = reinterpret_cast<ZCalcNodeHelperNs::NodeBlockCache::FreeBlock*>(current);
            block->next = freedHead;
            freedHead = block;
            if (freedTail == nullptr)
                freedTail = block;
            ++freedCount;
        }
        if (right != nullptr) {
            if (left == nullptr) {
                current = right;
                continue;
            }
            if (count < kInPlace)
                inPlace[count++] = right;
            else
                spilled.push_back(right);
        }
        if (left != nullptr) {
            current = left;
        } else if (!spilled.empty()) {
            current = spilled.back();
            spilled.pop_back();
        } else {
            current = count != 0 ? inPlace[--count] : nullptr;
        }
    }
    ZCalcNodeHelperNs::tNodeBlocks.GiveChain(freedHead, freedTail, freedCount);
}

void ZCalcNodeHelper::FreeCalcNode(ASTNode* node)
{
    if (node == nullptr)
        return;
    ZCalcNodeHelperNs::ReleasePayload(node);
    delete node;
}

void ZCalcNodeHelperNs::ReleasePayload(ASTNode* node)
{
    using namespace ZCalcParserLib;
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity:
        FreeCalcText(node->right.text);
        break;
    case kNodeReference:
        // Without a symbol the right slot holds the unresolved name, no node.
        if (node->left.sym == nullptr)
            FreeCalcText(node->right.text);
        break;
    case kNodeFunctionDeclaration:
        if (node->left.sym != nullptr) {
            ZCalcNodeHelper::DestroySymbolList(node->left.sym->dependencies);
            node->left.sym->dependencies = nullptr;
        }
        break;
    case kNodeTransform:
        delete node->left.transform;
        break;
    case kNodeExpressionString:
        FreeCalcText(node->left.text);
        break;
    default:
        break;
    }
}

void ZCalcNodeHelper::DestroySymbolList(symlist* list)
{
    while (list != nullptr) {
        symlist* next = list->next;
        delete list;
        list = next;
    }
}

ASTNode* ZCalcNodeHelper::CloneCalcNode(ASTNode* node)
{
    return RecCloneCalcNode(node);
}

ASTNode* ZCalcNodeHelper::RecCloneCalcNode(ASTNode* node)
{
    using namespace ZCalcParserLib;
    // Each pending entry is a source node and the slot its copy goes into.
    struct PendingCopy
    {
        ASTNode* source;
        ASTNode** target;
    };
    ASTNode* root = nullptr;
    std::vector<PendingCopy> pending;
    pending.push_back({ node, &root });
    while (!pending.empty()) {
        const PendingCopy work = pending.back();
        pending.pop_back();
        ASTNode* source = work.source;
        if (source == nullptr) {
            *work.target = nullptr;
            continue;
        }
        auto* copy = new ASTNode();
        copy->nodeType = source->nodeType;
        *work.target = copy;
        switch (source->nodeType) {
        case kNodeNumber:
        case kNodeDegreeNumber:
            copy->left.number = source->left.number;
            copy->right.text = DuplicateCalcText(source->right.text);
            break;
        case kNodeReference:
            copy->left.sym = source->left.sym;
            if (source->left.sym != nullptr)
                pending.push_back({ source->right.node, &copy->right.node });
            else
                copy->right.text = DuplicateCalcText(source->right.text);
            break;
        case kNodeFunctionCall:
        case kNodeUserFunctionCall:
        case kNodeFunctionDeclaration:
        case kNodeAssignment:
        case kNodeBadAssignment:
            copy->left.sym = source->left.sym;
            pending.push_back({ source->right.node, &copy->right.node });
            break;
        case kNodeTransform:
            // The copy is the plain call; its transform is bound again later.
            copy->nodeType = kNodeFunctionCall;
            copy->left.sym
                = source->left.transform != nullptr ? source->left.transform->GetFunctionSymbol() : nullptr;
            pending.push_back({ source->right.node, &copy->right.node });
            break;
        case kNodeRunQualifier:
            copy->left.integer = source->left.integer;
            pending.push_back({ source->right.node, &copy->right.node });
            break;
        case kNodeDataGroupQualifier:
            copy->left.integer = source->left.integer;
            copy->right.integer = source->right.integer;
            break;
        case kNodeExpressionString:
            copy->left.text = DuplicateCalcText(source->left.text);
            copy->right.integer = source->right.integer;
            break;
        case kNodeInfinity:
            copy->left.sign = source->left.sign;
            copy->right.text = DuplicateCalcText(source->right.text);
            break;
        case kNodeNone:
        case kNodeEmptyParameter:
            break;
        default:
            if (UsesRightNode(source->nodeType))
                pending.push_back({ source->right.node, &copy->right.node });
            if (UsesLeftNode(source->nodeType))
                pending.push_back({ source->left.node, &copy->left.node });
            break;
        }
    }
    return root;
}

void ZCalcNodeHelper::CopyCloneSpacing(const ASTNode* source, ASTNode* clone)
{
    using namespace ZCalcParserLib;
    // The walk follows the children RecCloneCalcNode copies.
    std::vector<std::pair<const ASTNode*, ASTNode*>> pending;
    pending.emplace_back(source, clone);
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        if (from == nullptr || to == nullptr)
            continue;
        std::copy(std::begin(from->spacing), std::end(from->spacing), std::begin(to->spacing));
        switch (from->nodeType) {
        case kNodeNumber:
        case kNodeDegreeNumber:
        case kNodeDataGroupQualifier:
        case kNodeExpressionString:
        case kNodeInfinity:
        case kNodeNone:
        case kNodeEmptyParameter:
            break;
        case kNodeReference:
            if (from->left.sym != nullptr)
                pending.emplace_back(from->right.node, to->right.node);
            break;
        case kNodeFunctionCall:
        case kNodeUserFunctionCall:
        case kNodeFunctionDeclaration:
        case kNodeAssignment:
        case kNodeBadAssignment:
        case kNodeTransform:
        case kNodeRunQualifier:
            pending.emplace_back(from->right.node, to->right.node);
            break;
        default:
            if (UsesRightNode(from->nodeType))
                pending.emplace_back(from->right.node, to->right.node);
            if (UsesLeftNode(from->nodeType))
                pending.emplace_back(from->left.node, to->left.node);
            break;
        }
    }
}

void ZCalcNodeHelper::CopyNode(ASTNode* target, ASTNode* source)
{
    using namespace ZCalcParserLib;
    if (target == nullptr || source == nullptr || target == source)
        return;
    target->nodeType = source->nodeType;
    target->evalState = source->evalState;
    target->value = source->value;
    target->left = source->left;
    target->right = source->right;
    // Owned payload is duplicated, never shared: two nodes holding one text or
    // one transform would both free it.
    switch (source->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity:
        target->right.text = DuplicateCalcText(source->right.text);
        break;
    case kNodeReference:
        if (source->left.sym == nullptr)
            target->right.text = DuplicateCalcText(source->right.text);
        break;
    case kNodeExpressionString:
        target->left.text = DuplicateCalcText(source->left.text);
        break;
    case kNodeTransform:
        target->nodeType = kNodeFunctionCall;
        target->left.sym
            = source->left.transform != nullptr ? source->left.transform->GetFunctionSymbol() : nullptr;
        break;
    default:
        if (IsUnaryOperation(source->nodeType))
            target->left.node = RecCloneCalcNode(source->left.node);
        break;
    }
}

symlist* ZCalcNodeHelper::CloneSymbolList(symlist* list)
{
    symlist* head = nullptr;
    symlist** tail = &head;
    for (; list != nullptr; list = list->next) {
        auto* element = new symlist();
        element->sym = list->sym;
        *tail = element;
        tail = &element->next;
    }
    return head;
}

bool ZCalcNodeHelper::ReplaceNegationFunctionNodes(ASTNode* root, ZCalcNodeArray* owner)
{
    using namespace ZCalcParserLib;
    struct PendingVisit
    {
        ASTNode* node;
        ASTNode* parent;
        ASTNode** slot; // the parent's slot that holds node
    };
    bool rewritten = false;
    std::vector<PendingVisit> pending;
    if (root != nullptr)
        pending.push_back({ root, nullptr, nullptr });
    while (!pending.empty()) {
        const PendingVisit visit = pending.back();
        pending.pop_back();
        ASTNode* node = visit.node;
        if (node->nodeType == kNodeReference)
            continue;
        if (visit.parent != nullptr && ZCalcNodeHelperNs::IsNegationCall(node)) {
            if (visit.parent->nodeType == kNodeImpliedMultiply) {
                // 2 neg(x) reads as 2 (-x), not 2 - x.
                ASTNode* quantity = NewCalcNode(kNodeQuantity, owner);
                quantity->left.node = node;
                *visit.slot = quantity;
            }
            node->nodeType = kNodeNegate;
            node->left.node = node->right.node;
            node->right.node = nullptr;
            rewritten = true;
            continue;
        }
        if (UsesRightNode(node) && node->right.node != nullptr)
            pending.push_back({ node->right.node, node, &node->right.node });
        if (UsesLeftNode(node) && node->left.node != nullptr)
            pending.push_back({ node->left.node, node, &node->left.node });
    }
    return rewritten;
}

symbol* ZCalcNodeHelper::FindSymbolDependencyByType(symbol* sym, ZCalcParserLib::SymbolType type)
{
    using namespace ZCalcParserLib;
    if (sym == nullptr)
        return nullptr;
    for (symlist* element = sym->dependencies; element != nullptr; element = element->next) {
        symbol* dependency = element->sym;
        if (dependency == nullptr)
            continue;
        if (type == kSymbolData ? IsMultiValueData(dependency->symbolType) : dependency->symbolType == type)
            return dependency;
    }
    return nullptr;
}

bool ZCalcNodeHelper::FindDescendantNodes(
    ASTNode* root, ZCalcParserLib::NodeType find, ZCalcParserLib::NodeType stop, ZCalcNodeArray& found)
{
    std::vector<ASTNode*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (node->nodeType == find)
            found.AddNode(node);
        if (node->nodeType == stop)
            continue;
        ZCalcNodeHelperNs::PushChildren(pending, node);
    }
    return !found.IsEmpty();
}

ZCalcParserLib::FuncType ZCalcNodeHelper::GetEffectiveFunctionType(
    ASTNode* call, ZCalcParserLib::FuncType function, ZCalcParserLib::ResultType resultType)
{
    using namespace ZCalcParserLib;
    if (call == nullptr || function < kFuncMin || function > kFuncSum)
        return function;
    if (resultType != kResultTrialParameter && resultType != kResultTrialParameterCalc)
        return function;
    const ASTNode* argument = call->right.node;
    if (argument != nullptr && argument->nodeType == kNodeReference && argument->left.sym != nullptr
        && argument->left.sym->symbolType == kSymbolRunParameter)
        return static_cast<FuncType>(function + (kFuncSingleMin - kFuncMin));
    return function;
}

int ZCalcNodeHelper::FindArgumentNodes(ASTNode* call, ZCalcNodeArray& lists)
{
    using namespace ZCalcParserLib;
    if (call == nullptr || call->nodeType != kNodeFunctionCall || call->right.node == nullptr)
        return 0;
    int listCount = 0;
    for (ASTNode* node = call->right.node; node != nullptr && node->nodeType == kNodeArgumentList;
         node = node->right.node) {
        lists.AddNode(node);
        ++listCount;
    }
    return listCount + 1;
}

int ZCalcNodeHelper::DetermineNumArgumentNodes(ASTNode* call)
{
    using namespace ZCalcParserLib;
    if (call == nullptr || (call->nodeType != kNodeFunctionCall && call->nodeType != kNodeTransform))
        return 0;
    int count = 0;
    for (ASTNode* node = call->right.node; node != nullptr; node = node->right.node) {
        ++count;
        if (node->nodeType != kNodeArgumentList)
            break;
    }
    return count;
}

void ZCalcNodeHelper::UnevaluateNodesForSymbol(
    ASTNode* root, symbol* sym, ZCalcParserLib::EvaluationState state, bool detach)
{
    using namespace ZCalcParserLib;
    if (root == nullptr || sym == nullptr)
        return;
    ZCalcEvaluator::NotifyTreeChanged();
    // Pre-order list with parent positions; walked backwards, every node is
    // seen after all its descendants, so a change can be passed up.
    struct Visited
    {
        ASTNode* node;
        int parent;
        bool changed;
    };
    std::vector<Visited> order;
    order.push_back({ root, -1, false });
    for (size_t i = 0; i < order.size(); ++i) {
        ASTNode* node = order[i].node;
        if (node->nodeType == kNodeReference)
            continue; // its qualifier holds no references
        if (UsesLeftNode(node) && node->left.node != nullptr)
            order.push_back({ node->left.node, static_cast<int>(i), false });
        if (UsesRightNode(node) && node->right.node != nullptr)
            order.push_back({ node->right.node, static_cast<int>(i), false });
    }
    for (size_t i = order.size(); i-- > 0;) {
        Visited& visited = order[i];
        ASTNode* node = visited.node;
        if (node->nodeType == kNodeReference && node->left.sym == sym) {
            node->evalState = state;
            if (detach) {
                RecFreeCalcNode(node->right.node);
                node->right.text = DuplicateCalcText(sym->name);
                node->left.sym = nullptr;
            }
            visited.changed = true;
        } else if (visited.changed) {
            node->evalState = kEvalNone;
        }
        if (visited.changed && visited.parent >= 0)
            order[static_cast<size_t>(visited.parent)].changed = true;
    }
}

void ZCalcNodeHelper::FindMeasurementDependencies(ASTNode* root, ZCalcNodeArray& found)
{
    using namespace ZCalcParserLib;
    std::vector<ASTNode*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (node->nodeType == kNodeTransform && node->left.transform != nullptr
            && !node->left.transform->TransformIsImmediate()) {
            found.AddNode(node);
            continue;
        }
        if (node->nodeType == kNodeReference) {
            const symbol* sym = node->left.sym;
            if (sym != nullptr
                && (IsMultiValueData(sym->symbolType) || sym->symbolType == kSymbolRunParameter
                    || sym->symbolType == kSymbolTrialParameter))
                found.AddNode(node);
            continue;
        }
        ZCalcNodeHelperNs::PushChildren(pending, node);
    }
}

void ZCalcNodeHelper::FindDescendantSymbols(ASTNode* root, QList<symbol*>& symbols)
{
    using namespace ZCalcParserLib;
    std::vector<ASTNode*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (node->nodeType == kNodeReference) {
            if (node->left.sym != nullptr && !symbols.contains(node->left.sym))
                symbols.append(node->left.sym);
            continue;
        }
        ZCalcNodeHelperNs::PushChildren(pending, node);
    }
}

bool ZCalcNodeHelper::SymbolDependsOnSymbol(symbol* a, symbol* b, bool directOnly)
{
    if (a == nullptr || b == nullptr || a == b || a->dependencies == nullptr)
        return false;
    if (directOnly)
        return ZCalcNodeHelperNs::ListHolds(a->dependencies, b);
    QSet<symbol*> visited;
    return ZCalcNodeHelperNs::ListReaches(a->dependencies, b, visited);
}

bool ZCalcNodeHelper::FindSymbolDependencies(symbol* /*owner*/, ASTNode* root, ZCalcSymbolArray& symbols)
{
    QList<symbol*> found;
    FindDescendantSymbols(root, found);
    for (symbol* sym : found)
        symbols.AddSymbol(sym);
    return true;
}

bool ZCalcNodeHelper::SymbolArrayDependsOnSymbol(ZCalcSymbolArray* symbols, symbol* sym, bool directOnly)
{
    if (symbols == nullptr || sym == nullptr)
        return false;
    if (symbols->ContainsSymbol(sym))
        return true;
    if (directOnly)
        return false;
    // One visited set for all members: what one member's search explored
    // cannot reach sym from another member either.
    QSet<symbol*> visited;
    for (int i = 0; i < symbols->GetSymbolCount(); ++i) {
        symbol* member = (*symbols)[i];
        if (member != nullptr && member->dependencies != nullptr
            && ZCalcNodeHelperNs::ListReaches(member->dependencies, sym, visited))
            return true;
    }
    return false;
}

bool ZCalcNodeHelper::AddSymbolDependency(symbol* a, symbol* b)
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    if (ZCalcNodeHelperNs::ListHolds(a->dependencies, b))
        return true;
    auto* element = new symlist();
    element->sym = b;
    element->next = a->dependencies;
    a->dependencies = element;
    return true;
}

bool ZCalcNodeHelper::RemoveSymbolDependency(symbol* a, symbol* b)
{
    if (a == nullptr || a == b)
        return false;
    if (a->dependencies == nullptr)
        return true;
    for (symlist** link = &a->dependencies; *link != nullptr; link = &(*link)->next) {
        if ((*link)->sym == b) {
            symlist* element = *link;
            *link = element->next;
            delete element;
            return true;
        }
    }
    return false;
}

bool ZCalcNodeHelper::GetModelRangeParameters(ASTNode* node, double& low, double& high, double& third)
{
    using namespace ZCalcParserLib;
    if (node == nullptr || node->nodeType != kNodeModelRange)
        return false;
    const ASTNode* bounds = node->left.node;
    low = bounds != nullptr ? RecEvaluateNode(bounds->left.node) : 0.0;
    high = bounds != nullptr ? RecEvaluateNode(bounds->right.node) : 0.0;
    third = node->right.node != nullptr ? RecEvaluateNode(node->right.node) : 0.0;
    return true;
}

bool ZCalcNodeHelper::GetModelRangeParameters(ASTNode* node, double& low, double& high, int& count)
{
    double third = 0.0;
    if (!GetModelRangeParameters(node, low, high, third))
        return false;
    // A value no int can hold (NaN, infinite, huge) must not reach the cast.
    if (std::isnan(third))
        count = 0;
    else if (third >= static_cast<double>(std::numeric_limits<int>::max()))
        count = std::numeric_limits<int>::max();
    else if (third <= static_cast<double>(std::numeric_limits<int>::min()))
        count = std::numeric_limits<int>::min();
    else
        count = static_cast<int>(third);
    return true;
}

double ZCalcNodeHelper::RecEvaluateNode(ASTNode* node)
{
    using namespace ZCalcParserLib;
    // Only unary chains go deeper, so a loop carrying the sign suffices.
    double sign = 1.0;
    while (node != nullptr) {
        if (node->evalState == kEvalDone)
            return sign * node->value;
        switch (node->nodeType) {
        case kNodeNumber:
            return sign * node->left.number;
        case kNodeReference:
            return node->left.sym != nullptr ? sign * node->left.sym->value : 0.0;
        case kNodeUnaryPlus:
        case kNodeQuantity:
            node = node->left.node;
            break;
        case kNodeNegate:
            sign = -sign;
            node = node->left.node;
            break;
        case kNodeInfinity:
            return node->left.sign < 0 ? -sign * std::numeric_limits<double>::infinity()
                                       : sign * std::numeric_limits<double>::infinity();
        default:
            return 0.0;
        }
    }
    return 0.0;
}

int ZCalcNodeHelper::CreateFunctionTransforms(ZCalcParserLib::ResultType resultType, ZCalcNodeArray* calls)
{
    if (calls == nullptr)
        return 0;
    int bound = 0;
    for (int i = 0; i < calls->GetNodeCount(); ++i) {
        ASTNode* call = (*calls)[i];
        if (call == nullptr || call->nodeType != ZCalcParserLib::kNodeFunctionCall)
            continue;
        auto* helper = new ZCalcParserLib::ZCalcTransformHelper(resultType, call);
        if (helper->GetTransform() == nullptr || helper->GetDataNode() == nullptr) {
            delete helper;
            continue;
        }
        call->nodeType = ZCalcParserLib::kNodeTransform;
        call->left.transform = helper;
        ++bound;
    }
    if (bound > 0)
        ZCalcEvaluator::NotifyTreeChanged();
    return bound;
}
