#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/expression/ZCalcBaseExpression.h"

#include <QByteArray>

#include <memory>

class ZCalcSymbolArray;
class ZCalcValidator;
struct symbol;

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
    void DeleteExpression(bool clearSourceId);

    ZCalcSymbolArray* dependencies = nullptr; // owned
    ZCalcParserLib::ExpressionResultInfo resultInfo;
    ZCalcParserLib::ExpressionConfigurationInfo config;
    ZCalcNodeArray referenceNodes;
    int32_t transformCount = 0;
    ASTNode* singleTransformNode = nullptr;

private:
    void Configure(const ZCalcParserLib::ExpressionConfigurationInfo& source);
};
