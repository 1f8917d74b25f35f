#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/expression/ZCalcBaseExpression.h"

#include <QByteArray>
#include <QList>

#include <memory>

class ZCalcInternalExpression;
class ZCalcSymbolArray;
class ZCalcValidator;
struct symbol;

namespace ZCalculationSupport {
class ICalculationExpression;
}

// One parsed calculation as the parser driver builds it and a scope slot
// holds it: its tree (owned), the symbol it assigns, the result record of its
// validation, its configuration, the symbols it depends on and the inputs it
// reads. Destroying it removes (recoverably) the data source it still names;
// callers that keep the source decouple it first.
class ZCalcExpression : public ZCalcBaseExpression
{
public:
    ZCalcExpression();
    ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& config, ASTNode* tree,
        ZCalcParserLib::ExpressionValidity validity);
    ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& config, ASTNode* tree,
        const ZCalcParserLib::ExpressionResultInfo& info);
    ZCalcExpression(const ZCalcParserLib::ExpressionConfigurationInfo& config, ASTNode* tree,
        const ZCalcParserLib::ExpressionResultInfo& info, const ExperimentUID& source);
    ~ZCalcExpression() override;

    // ---- Tree and symbol ----
    symbol* GetAssignmentSymbol() const;
    // The assigned name, else the infix text of the tree.
    QByteArray GetCalcName() const;
    void SetExpressionFlags(unsigned long behaviorFlags, unsigned long measurementFlags);

    // ---- Classification ----
    ZCalcParserLib::ResultType GetExpressionType(bool derive) const;
    int32_t DetermineDataGroup() const;
    bool GetExpressionDataGroupUsageOrOwnership(unsigned long mask) const;
    bool IsAnImmediateCalculation(bool& valid) const;
    bool IsAModelRange() const;
    bool UsesDataSource() const { return root != nullptr; }
    bool ShouldCreateDataSource() const { return root != nullptr; }
    bool ReferencesSingleMeasurement(ExperimentUID& id) const;
    bool OwnsDependencies() const;

    // ---- Validation and preparation ----
    // Validates the tree with the caller's validator (undefined symbols and
    // the symbols of the measurement references go to the arrays when
    // given); with prepare and a valid tree, binds the whole-data-set calls
    // to transforms and evaluates a valid tree once. Whether that evaluation
    // succeeded.
    bool ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols, bool prepare);
    bool ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols,
        ZCalcSymbolArray* referencedSymbols, bool prepare);
    // The nodes that become data dependencies (always true).
    bool PrepareExpression(ZCalcNodeArray& out);
    // After the inputs were rebuilt: binds each reference node to the input
    // of its source; false as soon as one finds none.
    bool RestoreExpressionEvaluationState();
    // Records the symbols the tree depends on (in the assigned symbol for an
    // assignment); true only when a dependencies array was made.
    bool DetermineDependencies();
    void RetrieveDependencies(ZCalcSymbolArray& out) const;
    // Validates again after a symbol it uses changed, rebuilds the inputs
    // and hands owner to the data source when the expression is valid.
    void RefreshExpression(ZCalculationSupport::ICalculationExpression* owner);
    // After a file was opened: validates (with a validator), rebuilds the
    // inputs and reconnects the saved data source; whether one is connected.
    bool PrepareOpenedExpression(
        ZCalcValidator* validator, bool prepare, ZCalculationSupport::ICalculationExpression* owner);
    // A symbol it uses became invalid or was deleted (null: only the record
    // changes).
    void InvalidateExpression(symbol* sym, bool recoverable);
    // Turns an assignment into a bad assignment holding its right side as
    // text.
    void ConvertToBadAssignmentExpression(bool keepExpectedType);
    // Takes the angle unit and timer mode; whether anything counted as a
    // change. An immediate value that depends on the angle unit is computed
    // again (valueChanged when it differs).
    bool SetConfiguration(const ZCalcParserLib::ExpressionConfigurationInfo& configuration, bool isReversal,
        bool& requiresReevaluation, bool& valueChanged);
    // After revalidation: connects the data source again where the change
    // calls for it.
    void HandleResultInfoChange(const ZCalcParserLib::ExpressionResultInfo& previous);

    // ---- Data source ----
    // Creates the calculation source the expression feeds (committed at
    // once when deferred) and builds the inputs. Whether a source exists,
    // always false when deferred.
    bool CreateCalcDataSource(bool deferred);
    // Adds the created source to the repository and takes its identifier.
    bool CommitCalcDataSource();
    // Connects to an existing source (recovering it when restore is set).
    void AdoptCalcDataSource(const ExperimentUID& id, bool restore);
    void RemoveDataSource(bool recoverable);
    void SetCalculationMeasurementExpression(ZCalculationSupport::ICalculationExpression* owner);
    bool PrepareForMorphing(const ExperimentUID& newId);
    // The expression now feeds a new (committed) source; the old one is
    // told and, with deleteOld, removed as the behaviour asks.
    void NotifyMorphedDataSource(const ExperimentUID& oldId, ZCalcParserLib::PreferredSourceBehavior behavior,
        bool deleteOld, bool renamePending);
    void DeleteMorphedDataSource(const ExperimentUID& id, ZCalcParserLib::PreferredSourceBehavior behavior);
    void NotifyDataSourceNameChanged();

    // ---- Inputs and nested whole-data-set calls ----
    // Turns chosen nodes into inputs: a nested call gets an internal
    // expression whose source becomes the input; a call standing alone at
    // the top is hosted by this expression. True when top and a lone call
    // was hosted.
    bool RecAnalyzeReferenceNodes(bool top, const ZCalcNodeArray& in, ZCalcNodeArray& out);
    bool RecAnalyzeAlignedTransformNode(ASTNode* node);
    // The index of the new internal expression, -1 when none was made.
    int CreateInternalExpression(ASTNode* tree, ASTNode* transformNode, const ZCalcNodeArray& inputs);
    // Characterises the expression again as it reads the internal
    // expressions' sources; false when there are none.
    bool RedetermineBehaviorWithTransforms();
    // Binds the nodes' measurements to inputs in order of first appearance.
    void PrepareMeasurementData(const ZCalcNodeArray& nodes);

    // ---- Data dependencies ----
    bool UpdateDataDependency(unsigned int index, const ZExpressionDataDependencyInfo& info);
    // Forgets the data source without removing it from the repository.
    void DecoupleDataSource();

    // ---- Evaluation ----
    using ZCalcBaseExpression::OnEvaluate;
    // As a function of its one variable: io's number in, the value out.
    void OnEvaluate(ZDataValue& io) override;
    // The immediate value: evaluates and records a changed value.
    void OnEvaluate();
    ZCalcParserLib::ZCalcTransformHelper* GetTransformHelper() override;

    // ---- Teardown ----
    void DestroyRootNode();
    void ClearDependencies();
    void DeleteInternalExpressions();
    void DeleteExpression(bool clearSourceId);

    ZCalcSymbolArray* dependencies = nullptr; // owned
    ZCalcParserLib::ExpressionResultInfo resultInfo;
    ZCalcParserLib::ExpressionConfigurationInfo config;
    ZCalcNodeArray referenceNodes;
    int32_t transformCount = 0;
    ASTNode* singleTransformNode = nullptr;
    QList<ZCalcInternalExpression*> internalExpressions; // owned

private:
    void Configure(const ZCalcParserLib::ExpressionConfigurationInfo& source);
    // The inputs of the prepared nodes (V8 step 4), replacing the internal
    // expressions of an earlier analysis.
    void AnalyzeInputs(const ZCalcNodeArray& prepared);
};
