#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/parser/ICalculationScopeContainer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>

struct ASTNode;
struct symlist;
class ZCalcContainerManager;
class ZCalcExpression;
class ZCalcParser;
class ZCalcScopedExpression;
class ZCalcSymbolArray;
class ZCalcSymbolContainer;
class ZCalcSymbolDependencyMap;
class ZCalcSaveOpenHelper;
class QDomElement;
class IDiagramScene;
struct symlist;

// Asks whether an assignment to a symbol that another slot already assigns
// may move into the new slot; the calculator page asks the user.
class ZCalcDuplicateAssignmentQueryEventArgs : public ZEventArgs
{
public:
    explicit ZCalcDuplicateAssignmentQueryEventArgs(const char* name)
        : symbolName(name)
    { }
    ~ZCalcDuplicateAssignmentQueryEventArgs() override = default;

    const char* symbolName; // not owned
    bool allowMove = false; // the only answer the container reads
    bool declined = false;
};

// The calculations of one scope: slots in display order, each a scoped
// expression over one expression object, the scope's symbol table, and the
// list of slots changed since the last delivery to the calculator page.
// Main thread; event handlers run inside the operation that raises them.
class ZCalcScopeContainer : public ZCalcParserLib::ICalculationScopeContainer
{
public:
    ZCalcScopeContainer(ZCalcParserLib::ScopeType scope, bool createsDataSources);
    // Empties the scope without touching the repository.
    ~ZCalcScopeContainer() override;

    void SetOwner(ZCalcParser* owner) { mOwner = owner; }
    ZCalcParser* GetOwner() const { return mOwner; }
    bool CreatesDataSources() const { return mCreatesDataSources; }
    ZCalcSymbolContainer* GetSymbols() const { return mSymbols.get(); }

    // ---- ICalculationScopeContainer ----
    ZCalcParserLib::ScopeType GetScopeType() override { return mScope; }
    symbol* LookupSymbol(const char* name) override;
    ZCalculationSupport::ICalculationExpression* GetExpression(int index) override;
    ZCalcParserLib::ICalculationExpressionAccess* GetExpressionAccess(int index) override;
    int NumSymbols() override;
    int NumExpressions() override;
    bool IsExpressionEmpty(int index) override;
    int GetEmptyExpressionIndex() override;
    int InsertEmptyExpression(int index) override;
    int MoveExpression(int from, int to) override;
    bool RemoveExpression(
        int index, bool keepDataSource, ZCalcParserLib::ICalculationTransactionInfo* transaction) override;
    int GetDataSourceExpressionIndex(const ExperimentUID& id) override;
    int GetAssignmentExpressionIndex(symbol* sym, bool includeBadAssignments, bool& isDefinition) override;
    bool SetExpressionConfiguration(
        int index, const ZCalcParserLib::ExpressionConfigurationInfo& info, bool isReversal) override;
    int NumModifiedExpressions() override;
    int GetModifiedExpressionIndex(int k) override;
    void FreeScopedResources(bool removeDataSources) override;

    // ---- Symbols ----
    // The symbol of that name, made (in this scope) when absent.
    symbol* AddNewSymbol(const char* name);
    bool EnumerateSymbols(QStringList& names) const;
    void InitializeSymbols(ZCalcParserLib::SymbolType type, double value);
    bool IsEmpty();

    // ---- Slots ----
    ZCalcScopedExpression* GetScopedExpression(int index) const;
    // The slot's position, -1 when it is not one of this scope's slots.
    int IndexOfScopedExpression(const ZCalcScopedExpression* slot) const;
    int GetBadAssignmentExpressionIndex(symbol* sym, bool anyType);
    int GetOriginExpressionIndex(int origin);
    // The index when the slot exists; else, for a negative index or with
    // create, one new empty slot's index; else -1.
    int VerifyExpressionIndex(int index, bool create);
    bool RemoveEmptyExpression(int index);
    bool TrimEmptyExpressions(bool interior, bool trailing, bool keepLast);
    void ClearExpressions(bool removeDataSources);
    // Puts a slot at index (the slot list grows by one).
    void InsertScopedExpression(int index, ZCalcScopedExpression* slot);

    // ---- Dirty list ----
    void AddToDirtyList(int index, bool notify);
    void AddIndicesToDirtyList(int first, int last);
    void AddIndicesToDirtyList(int first);
    // Raises the modified event with the list and empties it; false when it
    // was empty.
    bool NotifyDirtyListeners();
    void ClearModifiedExpressionIndices();

    // ---- Symbols that lost their expression ----
    void RemoveOrphanedSymbols(
        const ZCalcSymbolArray& symbols, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    void HandleChangedDataSetDependencies(
        QList<ZExpressionDataDependencyInfo>& oldList, QList<ZExpressionDataDependencyInfo>& newList);
    void HandleOldSymbol(symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    void ShowContainerDependenciesDiagram(IDiagramScene* scene);

    // ---- Referencers ----
    // Appends (once each) the data sources of the slots other than
    // exceptIndex that read the symbol's data source.
    bool IdentifyReferencersOfSymbol(symbol* sym, int exceptIndex, QList<ExperimentUID>& referencers);

    // ---- Symbol replacement and rename mementos ----
    // What a rename took over: the undefined symbol (the target) that a
    // calculation's symbol (the scoped one) replaced, and the slots that used
    // the target then, so that renaming back restores them.
    struct ScopedSymbolMemento
    {
        ZCalcParserLib::SymbolType symbolType = ZCalcParserLib::kSymbolUndefined;
        QByteArray targetName;
        ExperimentUID targetSourceId;
        QByteArray scopedName;
        ExperimentUID scopedSourceId;
        QMap<int, QString> expressionTexts;
        QMap<int, ExperimentUID> expressionSourceIds;
    };
    // Replaces old by new in every slot's tree, dependencies and text; how
    // many slots changed through a dependency. useMemento: slots the newest
    // memento recorded are parsed again from their recorded texts.
    int ReplaceSymbol(symbol* oldSymbol, symbol* newSymbol, bool useMemento, bool skipAssignmentTarget);
    static bool RecReplaceSymbol(ASTNode* node, symbol* oldSymbol, symbol* newSymbol);
    bool HasSymbolDependency(int index, symbol* sym, symlist** entry) const;
    static bool ReplaceSymbolDependency(symlist* list, symbol* oldSymbol, symbol* newSymbol);
    // The repository replaced a data source; true when a slot used the old one.
    bool SwitchDataSymbol(symbol* oldSymbol, symbol* newSymbol);
    int ReparseExpressionDueToNameChange(
        int index, symbol*, symbol*, const QString& text, const ExperimentUID& sourceId);
    bool PushScopedSymbolMemento(symbol* scoped, symbol* target);
    bool PopScopedSymbolMemento(symbol*, symbol*);
    bool MatchesScopedSymbolMemento(symbol* sym, const QString& newName) const;
    bool RecomputeRecentMementoExpressions(symbol*, symbol*);
    int RevisitExpressionDueToNameChange(int index, symbol*, symbol*);
    bool RestoreHigherScopedSymbol(symbol*) { return false; }
    bool ReplaceHigherScopedSymbol(symbol*) { return false; }
    int NumMementos() const { return mMementos.size(); }
    const ScopedSymbolMemento* GetRecentMemento() const
    {
        return mMementos.isEmpty() ? nullptr : mMementos.last();
    }
    // Reports every symbol of the table to the manager (the container is
    // about to be freed).
    void NotifyContainersOfInvalidSymbols(ZCalcContainerManager* manager);

    // ---- Change propagation and invalidation ----
    enum SymbolModificationReason : int32_t {
        kModificationValueChanged = 1,
        kModificationRedefined = 2,
        kModificationDefined = 3,
        kModificationTypeChanged = 4,
        kModificationSourceRecovered = 5,
    };
    // Re-evaluates every calculation that depends on the symbol, each after
    // the calculations it reads; delivers the dirty list.
    void SymbolModified(symbol* sym, SymbolModificationReason reason,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    void ReevaluateSymbol(symbol* dependent, symbol* changed, SymbolModificationReason reason,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    void ReevaluateExpression(int index, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    // Invalidates every calculation that depends on the symbol; how many.
    int SymbolInvalidated(symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    // The index of the slot defining dependent, invalidated; -1 when none.
    int InvalidateExpression(symbol* dependent, symbol* changed, bool recoverable, bool unused);
    void RedefineExpressionSymbol(
        int index, symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction, bool force);
    void TestValidityRestoration(symbol* sym, int index, SymbolModificationReason reason,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    // A data source was deleted (recoverable: the deletion can be undone).
    void InvalidateDataSymbol(symbol* dataSymbol, bool recoverable);
    // The data symbol is about to be destroyed: no list refers to it after.
    void EradicateDataSymbol(symbol* dataSymbol);
    bool OnDataSetNameChanged(const ExperimentUID& sourceId, const ExperimentUID& dataSetId);

    // ---- Assigning and redefining expressions ----
    // How an expression aimed at a slot is stored: 0 not an assignment, 1 a
    // new assignment, 2 the same while a removed calculation's symbol is
    // recycled, 3 the slot already assigns the target, 4 another slot does
    // and the move was declined, 5 another slot does and it may move.
    int PrepareForExpressionAssignment(
        int index, ASTNode* root, bool allowMove, bool recycling, int& otherIndex);
    // 0 stored (the slot owns the expression), 1 bad index, 2 refused
    // duplicate (the caller keeps the expression).
    int AssignExpression(int index, ZCalcExpression* expression, symbol* sym, bool allowMove,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction,
        int& storedIndex);
    int InsertExpression(int index, ZCalcExpression* expression, symbol* sym, bool allowMove,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction,
        int& storedIndex);
    // Appends a slot unless the expression assigns a symbol some slot
    // assigns already (1).
    int SetNewExpression(ZCalcExpression* expression, int& storedIndex);
    // A bad assignment standing for an existing data source.
    int AddAssignmentExpression(
        ZCalcExpression* expression, symbol* sym, const ExperimentUID& sourceId, int& storedIndex);
    int DefineNewExpression(int index, ZCalcExpression* expression, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int DefineNewExpressionForDeletedSymbol(int index, ZCalcExpression* expression,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int RedefineNewExpression(int index, ZCalcExpression* expression, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int RedefineExpression(int index, ZCalcExpression* expression, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int RedefineExpressionAtIndex(int from, int to, ZCalcExpression* expression,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    symbol* HandleExpressionChanged(int index, SymbolModificationReason reason, bool setMeasurementExpression,
        ZCalcParserLib::ICalculationTransactionInfo* transaction, bool& modified);

    // ---- Suspended evaluation of dependants ----
    bool BeginSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId);
    bool EndSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId);
    bool IsSuspendingDependentExpressionEvaluation() const;
    bool IsSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId, bool flag);

    // ---- Result-type changes and morphed data sources ----
    // The identities one calculation had in each kind of result.
    struct MorphedIDTriplet
    {
        ExperimentUID singleValueSourceId;
        ExperimentUID multiValueSourceId;
        ExperimentUID modelRangeSourceId;
    };
    // Whether the change moves the result into another kind of data source;
    // a change to no result does not count and sets becameNone.
    static bool ExpressionTypeHasChanged(
        ZCalcParserLib::ResultType oldType, ZCalcParserLib::ResultType newType, bool& becameNone);
    static bool ExpressionTypeHasChanged(ZCalcExpression* oldExpression, ZCalcExpression* newExpression,
        const ExperimentUID& sourceId, ZCalcParserLib::ResultType& oldType,
        ZCalcParserLib::ResultType& newType, bool& becameNone);
    static bool ExpressionTypeHasChanged(ZCalcExpression* expression, ZCalcParserLib::ResultType newType,
        ZCalcParserLib::ICalculationTransactionInfo* transaction, bool& becameNone,
        bool& hasCorrespondingSource);
    static bool ResultInfoMatches(
        const ZCalcParserLib::ExpressionResultInfo& a, const ZCalcParserLib::ExpressionResultInfo& b);
    // Merges the identities into the store; true when a new triplet was
    // appended.
    bool AddMorphedDataSourceIDTriplet(
        const ExperimentUID& sv, const ExperimentUID& mv, const ExperimentUID& mr);
    bool AddMorphedDataSourceIDTriplet(
        ZCalcParserLib::ResultType oldType, const ExperimentUID& oldId, ZCalcExpression* expression);
    static bool UpdateMorphedIDTripletMember(ExperimentUID& member, const ExperimentUID& id);
    bool QueryMorphedSVSourceID(const ExperimentUID& sv, ExperimentUID& mv, ExperimentUID& mr) const;
    bool QueryMorphedMVSourceID(const ExperimentUID& mv, ExperimentUID& sv, ExperimentUID& mr) const;
    bool QueryMorphedMRSourceID(const ExperimentUID& mr, ExperimentUID& sv, ExperimentUID& mv) const;
    // The identity the calculation had before in the new kind of result;
    // true when there is one.
    bool QueryMorphedSourceID(ZCalcParserLib::ResultType oldType, ZCalcParserLib::ResultType newType,
        ExperimentUID& oldId, ExperimentUID& newId) const;
    // Commits (when created) the new source, records the morph and announces
    // it; true when the commit failed and is still owed by the caller.
    bool HandleSourceTypeChanged(int index, ZCalcExpression* expression, ZCalcParserLib::ResultType oldType,
        const ExperimentUID& oldId, bool created, bool suppressNotice,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int NumMorphedIDTriplets() const { return mMorphedIDTriplets.size(); }
    const MorphedIDTriplet& GetMorphedIDTriplet(int index) const { return mMorphedIDTriplets.at(index); }

    // ---- Saving, opening and sandbox editing ----
    // Writes the scope into its "Container" element: "Scope", "Count",
    // "RulesVersion" and one "Expression" element per slot that holds an
    // expression.
    void Save(QDomElement& element);
    // Rebuilds the slots of an emptied container from its element and
    // prepares the loaded calculations in dependency order. The file is
    // outside input: every expression is read back through the parser, and
    // what cannot be opened is reported (GetOpenProblems) and skipped.
    void Open(QDomElement& element);
    void HandleLoadedExpressions();
    // What the last Open reported and skipped.
    const QStringList& GetOpenProblems() const { return mOpenProblems; }
    // The save/open helper of the Save or Open under way; null otherwise.
    ZCalcSaveOpenHelper* GetSaveOpenHelper() const { return mSaveOpenHelper.get(); }
    // Fills this sandbox with copies of the source's calculations; false
    // only for a null source.
    bool CloneFrom(ZCalcScopeContainer* source);
    // Writes this sandbox's calculations back into target: sourceIds gives,
    // by sandbox slot, the data source an added calculation takes;
    // newSourceIds receives, by origin index, the data sources of the
    // written calculations. False only for a null target.
    bool ApplyChangesTo(ZCalcScopeContainer* target, const QList<ExperimentUID>& sourceIds,
        QMap<int, ExperimentUID>& newSourceIds);

    ZEvent<ZCalcParserLib::ICalculationScopeContainer*, ZNullTypelist> mExpressionsModifiedEvent;
    ZEvent<ZCalcParserLib::ICalculationScopeContainer*, ZCalcDuplicateAssignmentQueryEventArgs*>
        mDuplicateAssignmentQueryEvent;

private:
    symbol* FindDataSourceSymbol(const ExperimentUID& sourceId) const;
    // The slots reading sym among their unassigned dependencies.
    QVector<int> SlotsWithUnassignedDependencyOn(symbol* sym) const;
    // The propagation map, rebuilt when the symbols no longer give it.
    std::shared_ptr<const ZCalcSymbolDependencyMap> PropagationMap();
    // GetAssignmentExpressionIndex(sym, false, ...), trying hint first.
    int AssignmentSlotOf(symbol* sym, int hint);
    // ReevaluateSymbol with the dependent's slot k already found.
    void ReevaluateSymbolAt(int k, symbol* dependent, symbol* changed, SymbolModificationReason reason,
        ZCalcParserLib::ICalculationTransactionInfo* transaction);
    bool IsModified(int index) const
    {
        return index >= 0 && index < mModifiedFlags.size() && mModifiedFlags[index] != 0;
    }
    void DeleteSlotAt(int index);
    int FindSlotOfRoot(const ASTNode* root);
    void MarkModified(int index);
    enum class RedefineKind { kNew, kSame, kMove };
    int Redefine(RedefineKind kind, int from, int to, ZCalcExpression* expression,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction);
    int Define(int index, ZCalcExpression* expression, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction, bool deletedSymbol);

    ZCalcParserLib::ScopeType mScope;
    ZCalcParser* mOwner = nullptr;
    std::unique_ptr<ZCalcSymbolContainer> mSymbols;
    QVector<ZCalcScopedExpression*> mExpressions; // owned
    QVector<int32_t> mModifiedIndices;
    QVector<char> mModifiedFlags; // per slot index: whether it is in mModifiedIndices
    // Slot of each root node as last seen; every hit is checked against the
    // slot and a miss rebuilds it, so it never answers a wrong slot.
    QHash<const ASTNode*, int> mRootSlots;
    QVector<MorphedIDTriplet> mMorphedIDTriplets;
    QVector<ScopedSymbolMemento*> mMementos; // owned; the newest last
    symbol* mSuspendingSymbol = nullptr;
    std::unique_ptr<ZCalcSymbolDependencyMap> mDependencyMap;
    // The map changes are spread with, kept while the symbols give the same
    // map; shared so that a spread in progress keeps the one it started with.
    std::shared_ptr<ZCalcSymbolDependencyMap> mPropagationMap;
    // Per changed symbol: the slot of each dependent in the map's order, as
    // last found.
    QHash<symbol*, QVector<int>> mPropagationSlots;
    bool mCreatesDataSources;
    std::unique_ptr<ZCalcSaveOpenHelper> mSaveOpenHelper;
    QStringList mOpenProblems;
};
