#pragma once

#include "calculator/engine/ASTNode.h"

#include <QList>
#include <QMap>

#include <new>

class IDiagramScene;
class ZCalcNodeArray;
class ZCalcSymbolArray;
class ZNumberFormatter;

// A symbol typed under another form, with the form typed (not owned).
struct ZCalcTypedName
{
    symbol* sym;
    const char* typed;
};

// Static operations over expression trees: creating, freeing, cloning and
// copying nodes; searches for nodes, symbols and measurement dependencies;
// symbol dependency lists; the negation-call rewrite; quick evaluation of
// constant sub-trees. Null trees and nodes are accepted everywhere.
//
// Walks keep their pending nodes on the heap rather than the call stack, so
// any depth of tree is safe.
class ZCalcNodeHelper
{
public:
    ZCalcNodeHelper() = default;
    ~ZCalcNodeHelper() = default;

    // A new zeroed node of the kind, added to owner when one is given.
    static ASTNode* NewCalcNode(ZCalcParserLib::NodeType type, ZCalcNodeArray* owner);
    // Frees the node, with all its children when recursive; null is ignored.
    static void DestroyCalcNode(ASTNode* node, bool recursive);
    static void RecFreeCalcNode(ASTNode* node);
    // Frees one node and the payload it owns; its children stay.
    static void FreeCalcNode(ASTNode* node);
    // Frees a list's elements, not the symbols.
    static void DestroySymbolList(symlist* list);

    // A deep copy of a tree (null for null). A transform node is copied as the
    // plain call it was bound to.
    static ASTNode* CloneCalcNode(ASTNode* node);
    static ASTNode* RecCloneCalcNode(ASTNode* node);
    // Gives each node of clone (a RecCloneCalcNode copy of source) the
    // typed spacing of its source node, which cloning leaves zero.
    static void CopyCloneSpacing(const ASTNode* source, ASTNode* clone);
    // Overwrites target with the source's kind, state, value and slots
    // (children shared, spacing kept); a unary kind gets a clone of the child.
    static void CopyNode(ASTNode* target, ASTNode* source);
    static symlist* CloneSymbolList(symlist* list);

    // Rewrites calls of neg below the root into negation nodes; true when any
    // was rewritten. A quantity node the rewrite adds joins owner when given,
    // for trees whose nodes an array frees.
    static bool ReplaceNegationFunctionNodes(ASTNode* root, ZCalcNodeArray* owner = nullptr);

    // The first symbol of the kind in the symbol's dependency list
    // (kSymbolData: the first multi-value symbol); null when none.
    static symbol* FindSymbolDependencyByType(symbol* sym, ZCalcParserLib::SymbolType type);
    // Collects the nodes of kind find, not entering nodes of kind stop; true
    // when the array is not empty afterwards.
    static bool FindDescendantNodes(
        ASTNode* root, ZCalcParserLib::NodeType find, ZCalcParserLib::NodeType stop, ZCalcNodeArray& found);
    // The function a call means for the expected result type (the single-value
    // form of the aggregates over a run-parameter reference).
    static ZCalcParserLib::FuncType GetEffectiveFunctionType(
        ASTNode* call, ZCalcParserLib::FuncType function, ZCalcParserLib::ResultType resultType);
    // Binds each call of the array (the whole-data-set calls the validator
    // collected) to a transform: a call whose binding holds a transform and
    // its data argument becomes a kNodeTransform owning the binding, any
    // other stays a call. Returns how many were bound.
    static int CreateFunctionTransforms(ZCalcParserLib::ResultType resultType, ZCalcNodeArray* calls);
    // Collects the argument-list nodes of a call; returns the argument count.
    static int FindArgumentNodes(ASTNode* call, ZCalcNodeArray& lists);
    static int DetermineNumArgumentNodes(ASTNode* call);
    // Gives every reference to sym the state and every node above one the
    // state kEvalNone; with detach the references become unresolved names.
    static void UnevaluateNodesForSymbol(
        ASTNode* root, symbol* sym, ZCalcParserLib::EvaluationState state, bool detach);
    // Collects the nodes that read measurement data.
    static void FindMeasurementDependencies(ASTNode* root, ZCalcNodeArray& found);
    // Appends each referenced symbol the list lacks, in walk order.
    static void FindDescendantSymbols(ASTNode* root, QList<symbol*>& symbols);

    // Adds each symbol that FindDescendantSymbols collects to the array
    // (owner, the symbol the tree defines, is not consulted); always true.
    static bool FindSymbolDependencies(symbol* owner, ASTNode* root, ZCalcSymbolArray& symbols);

    // Dependency lists of symbols.
    static bool SymbolDependsOnSymbol(symbol* a, symbol* b, bool directOnly);
    // True when the array holds sym or, unless directOnly, any member depends
    // on sym through the dependency lists.
    static bool SymbolArrayDependsOnSymbol(ZCalcSymbolArray* symbols, symbol* sym, bool directOnly);
    static bool AddSymbolDependency(symbol* a, symbol* b);
    static bool RemoveSymbolDependency(symbol* a, symbol* b);

    // Bounds and third element of a kNodeModelRange; false for other nodes.
    static bool GetModelRangeParameters(ASTNode* node, double& low, double& high, int& count);
    static bool GetModelRangeParameters(ASTNode* node, double& low, double& high, double& third);
    // The quick value of a constant sub-tree.
    static double RecEvaluateNode(ASTNode* node);

    // Records in each node's spacing bytes how many bytes of the typed text
    // stood before each piece of the node, so the text can be written back in
    // the user's layout. typedNames gives, for symbols typed under another
    // form (a localized or aliased name), the form typed. True when every
    // node was matched; false for a null root or text. Counts recorded before
    // a failure stay.
    static bool DetermineNodeSpacing(ASTNode* root, const char* text, const QMap<symbol*, char*>& typedNames);
    // The same with the typed forms as a list of distinct symbols.
    static bool DetermineNodeSpacing(
        ASTNode* root, const char* text, const ZCalcTypedName* typedNames, size_t typedNameCount);

    // Adjusts the formatter to the decimals the tree's typed literals and the
    // number formats of its constants suggest for its result; true when any
    // literal or constant gave a hint.
    static bool GetNumberFormatterHint(ASTNode* root, ZNumberFormatter& formatter);
    static bool RecGetNumberFormatterHint(ASTNode* node, ZNumberFormatter& formatter, bool& moreDigits);

    // Prints the tree as indented text to the standard error stream, for
    // developers.
    static void DumpCalcNode(ASTNode* root);
    // Adds the tree to a diagram scene, one node per tree node, each child a
    // level below its parent, for developers.
    static void DiagramCalcNode(IDiagramScene* scene, ASTNode* root);
};

// The room of a node not in use, in a list linked through the rooms
// themselves (the thread's cache of freed node blocks, a reserve).
struct ZCalcNodeRoom
{
    ZCalcNodeRoom* next;
};

// Rooms for the nodes one driver builds while it reads a statement, taken
// from the thread's cache of freed node blocks all at once, so that making
// a node is a pop from a list the driver holds rather than a call. A node
// made here is an ordinary node: it is freed singly or with its tree like
// any other. Rooms are taken only while the reserve is open; the rooms not
// used go back to the thread's cache on Release, Close and with the
// reserve. Sanitizer builds keep no cache; every node then comes from
// NewCalcNode, as it does while the reserve is closed.
class ZCalcNodeReserve
{
public:
    ZCalcNodeReserve() = default;
    ~ZCalcNodeReserve() { Close(); }
    ZCalcNodeReserve(const ZCalcNodeReserve&) = delete;
    ZCalcNodeReserve& operator=(const ZCalcNodeReserve&) = delete;

    // A new zeroed node of the kind (not added to any owner).
    ASTNode* NewNode(ZCalcParserLib::NodeType type)
    {
        if (mHead == nullptr && !Refill())
            return ZCalcNodeHelper::NewCalcNode(type, nullptr);
        ZCalcNodeRoom* room = mHead;
        mHead = room->next;
        --mCount;
        auto* node = ::new (static_cast<void*>(room)) ASTNode();
        node->nodeType = type;
        return node;
    }

    void Open() { mOpen = true; }
    bool IsOpen() const { return mOpen; }
    // Gives the rooms not used back to the thread's cache; the reserve
    // stays open.
    void Release();
    // Releases and closes.
    void Close()
    {
        Release();
        mOpen = false;
    }

private:
    // Takes the rooms the thread's cache holds; false when closed or when
    // the cache holds none.
    bool Refill();

    ZCalcNodeRoom* mHead = nullptr;
    ZCalcNodeRoom* mTail = nullptr;
    int mCount = 0;
    bool mOpen = false;
};
