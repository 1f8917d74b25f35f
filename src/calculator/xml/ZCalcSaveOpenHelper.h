#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcSymbolArray.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>

class QDomElement;
class ZCalcParser;
class ZCalcScopedExpression;
struct ASTNode;
struct symbol;

// Writes and reads the expression trees of one scope container as nested
// "ASTNode" elements of the calculation section of an experiment file, and
// keeps the bookkeeping with which the container prepares loaded
// expressions in dependency order. One helper lives for one container save
// or open; it is not shared between threads.
//
// Reading never fails as a whole: a missing attribute takes its default, an
// unknown node kind leaves its place empty. A tree whose shape does not fit
// its node kinds (or that nests deeper than the parser accepts) is refused
// as a whole (null root), so nothing downstream meets a malformed tree.
class ZCalcSaveOpenHelper
{
public:
    enum CalcConversionState : int32_t {
        kConversionNone = 0,
        kConversionDotToComma = 1,
        kConversionCommaToDot = 2,
    };

    // The version of the rules this system writes.
    static constexpr double kRulesVersion = 1.1;

    ZCalcSaveOpenHelper(ZCalcParser* parser, ZCalcParserLib::ScopeType scope, double rulesVersion);
    ~ZCalcSaveOpenHelper();
    ZCalcSaveOpenHelper(const ZCalcSaveOpenHelper&) = delete;
    ZCalcSaveOpenHelper& operator=(const ZCalcSaveOpenHelper&) = delete;

    ZCalcParser* GetParser() const { return mParser; }
    ZCalcParserLib::ScopeType GetScope() const { return mScope; }
    double GetRulesVersion() const { return mRulesVersion; }

    void AddKnownSymbolsWithoutDataSourceIDs();
    void ClearExpressionResources();
    void SetConversionState(bool fileUsesDecimalComma, bool currentUsesDecimalComma);
    CalcConversionState GetConversionState() const { return mConversionState; }

    // ---- Trees ----
    void SaveAbstractSyntaxTree(QDomElement& parent, ASTNode* root);
    void RecSaveAST(QDomElement& parent, ASTNode* node);
    // The tree of parent's first "ASTNode" child; root is null when there is
    // none, when it is no usable tree, or when it nests too deep.
    void OpenAbstractSyntaxTree(QDomElement& element, ASTNode** root);
    void RecLoadAST(QDomElement& parent, bool first, ASTNode** out);
    void RecLoadAST(QDomElement& node, ASTNode** out);
    void RecLoadExpListAST(QDomElement& node, bool first, ASTNode** out);
    static bool HasTwoChildren(QDomElement& element);

    // ---- Attributes ----
    static int LoadAttributeValue(QDomElement& element, const QString& name, int defaultValue);
    static bool LoadAttributeValue(QDomElement& element, const QString& name, QString& value);
    // A new engine text (the receiving node owns it); null when absent.
    static bool LoadAttributeString(QDomElement& element, const QString& name, char** text);
    bool LoadAttributeSymbol(QDomElement& element, const QString& name, bool isFunction, bool carriesIdentity,
        bool addToScope, bool& unresolved, symbol** out);
    // Display text of a measurement reference that names no data source (a
    // new engine text).
    char* ConstructUnknownSymbolString(QDomElement& element);

    // ---- Repairs ----
    // Swaps the first "." for "," or the reverse; true when a character
    // changed.
    static bool ConvertConstant(char* text, CalcConversionState state);
    static void AdjustSmoothValueForVersion1File(ASTNode* call);

    // ---- Loaded expressions in dependency order ----
    bool IsKnownSymbolWithoutDataSourceID(const QString& name) const;
    void AddPendingExpression(int index, const ZCalcSymbolArray& awaited);
    void AssociateScopedSymbolWithDataSymbol(symbol* sym);
    bool NotifyOnSymbolsDefined(symbol* sym);
    bool NotifyOnSymbolDefined(symbol* sym, bool associate);
    void RemoveDefinedSymbols(ZCalcSymbolArray& awaited);
    int NumReadyExpressions() const { return mReadyExpressions.size(); }
    int PopReadyExpressionIndex();
    int NumPendingExpressions() const { return static_cast<int>(mPendingExpressions.size()); }

    void CacheExpressionValidity(
        ZCalcScopedExpression* expression, ZCalcParserLib::ExpressionValidity validity);
    bool RetrieveExpressionValidity(
        ZCalcScopedExpression* expression, ZCalcParserLib::ExpressionValidity& validity);
    void CacheExpressionUnrecognizedCharacter(ZCalcScopedExpression* expression, QChar character);
    bool RetrieveExpressionUnrecognizedCharacter(ZCalcScopedExpression* expression, QChar& character);

    // ---- Problems met while reading ----
    // Each problem is logged as it is met and kept here for the caller.
    void ReportProblem(const QString& text);
    const QStringList& GetProblems() const { return mProblems; }

private:
    // A node read from element at the given nesting depth; null when the
    // element holds no usable node.
    ASTNode* LoadNode(QDomElement& element, int depth);
    ASTNode* LoadChild(QDomElement& parent, bool first, int depth);
    ASTNode* LoadArgumentListChild(QDomElement& node, bool first, int depth);
    // Whether every node has what its kind needs (children, symbols).
    static bool IsWellFormed(const ASTNode* root);

    ZCalcParser* mParser;
    ZCalcParserLib::ScopeType mScope;
    double mRulesVersion;
    std::map<int, std::unique_ptr<ZCalcSymbolArray>> mPendingExpressions;
    QHash<ZCalcScopedExpression*, ZCalcParserLib::ExpressionValidity> mCachedValidity;
    QHash<ZCalcScopedExpression*, QChar> mCachedUnrecognizedCharacter;
    QVector<int> mReadyExpressions;
    QStringList mKnownSymbolsWithoutDataSourceIDs;
    ZCalcSymbolArray mDefinedSymbols;
    CalcConversionState mConversionState = kConversionNone;
    // Set while reading a tree that nests deeper than the parser accepts.
    bool mTooDeep = false;
    QStringList mProblems;
};
