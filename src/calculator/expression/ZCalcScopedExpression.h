#pragma once

#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/engine/CalcEnumerations.h"

#include <QList>
#include <QString>

#include <cstdint>

struct ASTNode;
class IDiagramScene;
class QDomElement;
class ZCalcExpression;
class ZCalcScopeContainer;
class ZCalcSymbolArray;
class ZCalcValidator;
struct symbol;

// A calculation as it lives in one slot of a scope container: it owns the
// slot's expression object, caches its text and MathML, answers the
// calculation interfaces for it, carries the container's changes to it and
// raises the four events. Main thread, except the evaluation forms, which
// the calculated measurement's thread calls.
class ZCalcScopedExpression : public ZCalculationSupport::ICalculationExpression,
                              public ZCalcParserLib::ICalculationExpressionAccess
{
public:
    // No origin: a slot made from an existing expression.
    static constexpr int32_t kNoOrigin = -1000000;

    // Takes ownership of the expression (null for a placeholder slot).
    ZCalcScopedExpression(ZCalcScopeContainer* container, ZCalcExpression* expression);
    ZCalcScopedExpression(ZCalcScopeContainer* container,
        const ZCalcParserLib::ExpressionConfigurationInfo& config, ASTNode* root);
    // Deletes the expression, which removes its data source unless that was
    // decoupled.
    ~ZCalcScopedExpression() override;

    // ---- Reading ----
    ZCalcScopeContainer* GetContainer() const { return mContainer; }
    ZCalcExpression* GetCalcExpression() const { return mExpression; }
    ZCalcParserLib::ExpressionConfigurationInfo* GetConfigInfo() const;
    ZCalcParserLib::ExpressionResultInfo* GetResultInfo() const;
    ExperimentUID GetDataSourceID() const;
    ASTNode* GetRootNode() const;
    ZCalcSymbolArray* GetDependencies() const;
    symbol* GetAssignedSymbol(bool includeBad) const;
    bool IsBadExpression(ZCalcParserLib::ExpressionValidity& validity);
    bool OwnsValidNode() const;
    bool OwnsDirectDependency(symbol* sym) const;
    bool OwnsUnassignedDependencies() const;
    bool OwnsFailedAssignment(symbol* sym) const;
    bool EnumerateSymbols(QList<symbol*>& symbols) const;
    void GetExpressionDependencies(ZCalcSymbolArray& out) const;
    bool GetExpressionName(QString& text, bool delimited);
    // Infix text; bits 0-2, 4, 5 are the writer's options, bit 3 its
    // direction marks. Two combinations (8 and 13) are cached.
    int GetExpressionString(QString& text, unsigned int options);
    // Always fresh; direction marks as the writer starts with.
    int GenerateInfixString(QString& text, unsigned int options);
    // MathML; cached unless bit 14 is set.
    int GenerateMMLString(QString& text, unsigned int options, const QString* extra);
    void ClearStrings();
    bool ShowExpressionDiagram(IDiagramScene* scene);
    bool ShowExpressionDataDiagram(IDiagramScene* scene);

    // ---- Changes ----
    // Replaces the expression (the old one is destroyed); the symbol whose
    // definition the old one released, or null.
    symbol* SetExpression(ZCalcExpression* expression, bool isReversal);
    // Swaps the tree; the old one passes to the caller.
    ASTNode* SetRootNode(ASTNode* root);
    void RemoveExpression(bool keepDataSource, bool dataSourceKept);
    void DeleteExpression(bool clearSourceId);
    void InvalidateExpression(symbol* sym, bool recoverable, bool isReversal, bool revalidate);
    bool RestoreExpressionValidity(bool isReversal);
    void OnAssignedSymbolChanged();
    bool SetConfiguration(
        const ZCalcParserLib::ExpressionConfigurationInfo& config, bool isReversal, bool& valueChanged);
    bool ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols, bool prepare);
    bool ValidateExpression(ZCalcValidator& validator, ZCalcSymbolArray* undefinedSymbols,
        ZCalcSymbolArray* referencedSymbols, bool prepare);
    // The validity after validating again (the slot is marked dirty when it
    // changed).
    ZCalcParserLib::ExpressionValidity RevalidateExpression(
        ZCalculationSupport::ValidationReason reason, bool update);
    bool ReevaluateExpression(bool viaDataSource);
    void HandleResultInfoChange(const ZCalcParserLib::ExpressionResultInfo& previous);
    bool DetermineExpressionDependencies();
    bool CreateExpressionDataSource();
    bool PrepareOpenedExpression(ZCalcValidator* validator, bool prepare);
    bool UseLoadedValidity(ZCalcParserLib::ExpressionValidity validity);
    bool UseLoadedValidity(ZCalcParserLib::ExpressionValidity validity, QChar character);
    void NotifyMorphedExpression(
        const ExperimentUID& previousSourceId, ZCalcParserLib::PreferredSourceBehavior behavior, bool flag);
    // A new undefined symbol named after base with the lowest free number
    // appended; null without a base name or container.
    symbol* NewArgumentSymbol(symbol* base);

    // ---- Saving and opening (through the container's save/open helper) ----
    // Writes the configuration, the data-source identity, a bad
    // assignment's validity and the tree into the slot's element.
    void Save(QDomElement& element);
    // Builds the slot's expression from its element; the slot holds none
    // yet. The saved tree is read, written out as text and parsed again, so
    // the expression is always the parser's own; false (nothing built) when
    // the element holds no usable tree.
    bool Open(QDomElement& element);
    // Drops an opened expression that is not to be kept, leaving its data
    // source in the repository.
    void DiscardOpenedExpression();
    // The decimal-comma preference opened expressions are converted to.
    static bool PrefersDecimalComma();

    // ---- ICalculationExpressionAccess ----
    int32_t GetExpressionIndex(ZCalcParserLib::ScopeType& scope) override;
    QString GetExpressionName(bool delimited) override;
    QString GetExpressionString(
        bool markup, bool omitAssignmentTarget, bool showAllRuns, bool directionMarkers) override;
    QString GetExpressionMMLString(bool asTableRow, bool showValue, bool plain) override;
    QString GetExpressionString(unsigned int options) override;
    QString GetExpressionMMLString(unsigned int options) override;
    symbol* GetExpressionAssignmentSymbol() override;
    ZCalcParserLib::ExpressionConfigurationInfo* GetExpressionConfigInfo() override;
    ExperimentUID GetExpressionDataSourceID() override;
    int32_t GetExpressionDataGroup() override;
    ZCalcParserLib::ResultType GetExpressionResultType() override;
    ZCalcParserLib::ExpressionValidity GetExpressionValidity() override;
    double GetExpressionValue() override;
    QChar GetUnrecognizedCharacter() override;
    QString GetUnrecognizedString() override;
    bool GetFunctionTypeHint(ZCalcParserLib::FuncType& function) override;
    void IncrementExpressionReferenceCount() override;
    void DecrementExpressionReferenceCount() override;
    int32_t GetExpressionReferenceCount() override;
    bool FixSmoothingSpanArgument() override;
    bool FixDerivativeOrIntegralMissingArgs(QStringList& baseNames, QStringList& newNames) override;
    void SetOriginIndex(int index) override;
    int32_t GetOriginIndex() const override;
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() override;

    // ---- ICalculationExpression ----
    bool IsExpressionValid(bool flag) override;
    bool IsExpressionReferenceOnly() override;
    bool IsImmediateCalculation(bool& valid, ZDataValue& value) override;
    bool IsModelRange(bool& withoutStep, bool& unbounded) override;
    bool IsModel(bool& withoutStep, bool& unbounded) override;
    bool IsClassifiedAsAnEquation() override;
    bool PrefersToBeVisible() override;
    bool UsesSpanOfData(unsigned long& span) override;
    bool SomeDependenciesHaveSpecifiedRuns() override;
    bool AllDependenciesHaveSpecifiedRuns() override;
    bool HasSensorMeasurementDependencies() override;
    bool IsLossyCalculation(bool& lossy, unsigned long& leadingLoss, unsigned long& trailingLoss) override;
    bool IsSingleValuePerDataSetCalculation() override;
    bool MayHaveIrregularInterval(bool& other, bool& intervalShift) override;
    bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID& dataSetId, unsigned int index, unsigned int& from) override;
    bool GetExpressionTimerMode() override;
    bool GetExpressionModelRangeInfo(
        bool& stepForm, double& first, double& last, double& step, int& count) override;
    bool GetNumberFormatterHint(ZNumberFormatter& formatter) override;
    ExperimentUID QueryExpressionDataSourceID() override;
    int32_t QueryExpressionDataGroup() override;
    bool QueryExpressionDataGroupUsageOrOwnership(unsigned long mask) override;
    void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies) override;
    void GetExpressionDataReferencers(QList<ExperimentUID>& referencers) override;
    void IndependentDataDependencyIdentified(
        int dependency, const ExperimentUID& sourceId, unsigned int input) override;
    void ClearIndependentDataDependency(
        int dependency, const ExperimentUID& sourceId, unsigned int input) override;
    void DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
        const ExperimentUID& oldSetId, const ExperimentUID& newSetId) override;
    void DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>& dependencies) override;
    void SuspendDependentExpressionEvaluation(const ExperimentUID& sourceId, bool suspend) override;
    void OnDataDependencyBaseUnitChanged(unsigned int dependency, const ExperimentUID& sourceId,
        ZData::UnitType::Enum previousUnit, ZData::UnitType::Enum referencedUnit,
        ZData::UnitType::Enum newUnit) override;
    bool RevalidateExpression(ZCalculationSupport::ValidationReason reason) override;
    int32_t OnEvaluate(const ExperimentUID& dataSetId, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* values, bool timerMode, ZDataPoint2D& point) override;
    int32_t OnEvaluate(ZDataValue independent, const QVector<ZData::CurveFit::Params>& params,
        ZDataValue& dependent) override;
    int32_t OnEvaluate(ZDataValue independent, ZDataValue& dependent) override;

private:
    bool Has(uint64_t behaviorBit) const;
    void RaiseChanged(
        ZExpressionChangedEventArgs::ChangeType type, bool requiresReevaluation, bool isReversal);
    int GenerateInfix(QString& text, unsigned int options, bool directionMarkers);

    ZCalcScopeContainer* mContainer;
    ZCalcExpression* mExpression; // owned
    QString mCachedPlainText;
    QString mCachedMarkedText;
    QString mCachedMathML;
    int32_t mReferenceCount = 0;
    int32_t mOriginIndex = kNoOrigin;
};
