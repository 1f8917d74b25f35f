#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/parser/ICalculationGrammarDriver.h"
#include "calculator/parser/ICalculationParser.h"
#include "calculator/parser/ZCalcScanner.h"
#include "calculator/parser/ZCalcTokenList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class ZCalcContainerManager;
class ZCalcDataSourceManager;
class ZCalcExpression;
class ZCalcFunctionInfo;
class ZCalcScopeContainer;
class ZCalcStatementReader;

namespace ZCalcParserLib {
class ICalcSymbolLookup;
}

namespace yy {
class CalculationParser;
}

// The calculator's parser driver: reads one line of the calculator language
// into an expression tree through its scanner, grammar and node builders.
// A text that does not parse still leaves a staged root: the text itself
// (kNodeExpressionString) or a bad assignment (kNodeBadAssignment), with a
// validity code and an error span (bytes, counted from 0) that tell what went
// wrong and where.
//
// The driver keeps the function table, the reading configuration and the
// current scope across parses; the staged root, the error span and the
// undefined symbols belong to one parse. Names are resolved through the
// symbol lookup it is given (the container manager); without one, names
// resolve to nothing. One parse at a time per driver, on one thread.
// Final: the scanner calls it directly, without going through the vtable.
class ZCalcParser final : public ZCalcParserLib::ICalculationParserConfiguration,
                          public ZCalcParserLib::ICalculationParser,
                          public ZCalcParserLib::ICalculationParserTester,
                          public ZCalcParserLib::ICalculationGrammarDriver
{
public:
    ZCalcParser();
    ~ZCalcParser() override;
    ZCalcParser(const ZCalcParser&) = delete;
    ZCalcParser& operator=(const ZCalcParser&) = delete;

    // Configuration.
    bool GetUsesDecimalComma() override { return mConfig.usesDecimalComma; }
    void SetUsesDecimalComma(bool on) override { mConfig.usesDecimalComma = on; }
    bool GetUsesDegrees() const override { return mConfig.usesDegrees; }
    void SetUsesDegrees(bool on) override { mConfig.usesDegrees = on; }
    bool GetUsesTimerMode() const override { return mConfig.usesTimerMode; }
    void SetUsesTimerMode(bool on) override { mConfig.usesTimerMode = on; }
    bool GetAllowData() const override { return mConfig.allowData; }
    void SetAllowData(bool on) override { mConfig.allowData = on; }
    // Copies the first three settings; the fourth field is left as it was.
    void GetExpressionConfiguration(ZCalcParserLib::ExpressionConfigurationInfo& info) const override;

    // The lookup that resolves names, constants and measurements (not owned;
    // null for none).
    void SetSymbolLookup(ZCalcParserLib::ICalcSymbolLookup* lookup) { mLookup = lookup; }
    ZCalcParserLib::ICalcSymbolLookup* GetSymbolLookup() const { return mLookup; }

    // The function-information table that fills the function table and
    // names the Greek letters (not owned; null for none).
    void SetFunctionInfo(ZCalcFunctionInfo* info) { mFunctionInfo = info; }
    ZCalcFunctionInfo* GetFunctionInfo() const { return mFunctionInfo; }

    ZCalcParserLib::ScopeType GetCurrentScope() override { return mCurrentScope; }
    void SetCurrentScope(ZCalcParserLib::ScopeType scope) override { mCurrentScope = scope; }

    // Function table.
    bool AddFunction(const char* name, ZCalcParserLib::FuncType function, unsigned argumentCount,
        unsigned short languageId) override;
    bool RemoveFunction(const char* name, ZCalcParserLib::FuncType function);
    // The entry of the lower-case form of name, made from name's entry when
    // absent; null when name has no entry.
    symbol* AddStandardLowerCaseFunction(const char* name, unsigned short languageId);
    // Every row of the function-information table, with its lower-case
    // form; true when the table has rows.
    bool AddStandardFunctions();
    // Further names of a built-in function (one language each); true when
    // any was added. The standard name itself is never removed.
    bool AddMultiLanguageFunctionTokens(
        const QString& standardName, const QList<unsigned short>& languageIds, const QStringList& names);
    bool AddMultiLanguageFunctionToken(
        const QString& standardName, unsigned short languageId, const QString& name);
    bool RemoveMultiLanguageFunctionTokens(
        const QString& standardName, const QList<unsigned short>& languageIds, const QStringList& names);
    bool RemoveMultiLanguageFunctionToken(
        const QString& standardName, unsigned short languageId, const QString& name);
    void SetFunctionDisabled(ZCalcParserLib::FuncType function, bool disabled);
    ZCalcSymbolContainer& GetFunctionTable() { return mFunctionTable; }

    // Parsing. Every form returns 0; the outcome is the staged calculation
    // and the result record. verbose writes the text to the debug output.
    int ParseFromString(const char* text, bool stage, bool verbose, bool verboseMode);
    int ParseFromString(const QString& text, bool stage, bool verbose, bool verboseMode);
    int ParseFromString(const char* text, bool stage) override
    {
        return ParseFromString(text, stage, false, false);
    }
    int ParseFromString(const QString& text, bool stage) override
    {
        return ParseFromString(text, stage, false, false);
    }
    // Test harness entry points: one statement from the standard input
    // (after a "> " prompt), or the whole of a file. The parser's answer
    // (0 accepted, 1 syntax error); 0 for a file that cannot be read.
    int ParseFromConsole(bool verbose);
    // Whether the common statements are read by the hand-written statement
    // reader before the grammar (on by default). Off, every text goes to the
    // grammar alone: the reference the reader's trees are compared with.
    void SetUsesStatementReader(bool on) { mUsesStatementReader = on; }
    // Whether the statement reader read the last statement.
    bool LastParseUsedStatementReader() const { return mLastParseRead; }
    int ParseFromFile(const char* path);
    // One scanner and grammar run over the text with a line break added:
    // 0 accepted, 1 syntax error; 0 for null.
    int ParseString(const char* text);
    // The same with the first leftLength bytes between double quotes.
    int ReparseString(const char* text, int leftLength);
    void ClearParseState(bool freeTokenList);
    void ClearParseState() override { ClearParseState(true); }
    // Quotes or trims the left side of an assignment in an edited text;
    // false when the name holds a bracket.
    bool PreprocessExpressionString(QString& text, QString& name, ZCalcParserLib::DelimiterUse& use) override;

    // The result of the current parse.
    ZCalcParserLib::ExpressionValidity GetExpressionValidity() const override { return mResultInfo.validity; }
    ZCalcParserLib::ResultType GetExpressionResultType() const override { return mResultInfo.resultType; }
    ZCalcParserLib::ExpressionResultInfo GetExpressionResultInfo() const override { return mResultInfo; }
    // The four stored span values (lines and columns counted from 0); true.
    bool GetErrorSpan(int& beginLine, int& beginColumn, int& endLine, int& endColumn) const;

    // The staged outcome: whether anything is staged, the expression (owned
    // by the driver), its root (null for an empty text) and its record.
    bool HasStagedExpression() const { return mStagedExpression != nullptr; }
    ZCalcExpression* GetStagedExpression() const { return mStagedExpression; }
    ASTNode* GetStagedRoot() const;
    // Whether the last validation evaluated the staged tree successfully
    // (false for a tree with an undefined symbol).
    bool GetLastValidationPassed() const { return mLastValidationPassed; }
    int GetStagedExpressionType() const override;
    ZCalcParserLib::ExpressionResultInfo GetStagedExpressionResultInfo() const override;
    // The target of a staged (bad) assignment, the function of a staged
    // declaration; null for other roots. The staged target is the real
    // symbol (staging keeps no copy of it), so resolveCopy changes nothing.
    symbol* GetStagedExpressionAssignmentSymbol(bool resolveCopy = false) const override;
    // For a staged lone reference: its data source and whether the symbol
    // has a defining tree.
    bool GetStagedExpressionReferenceData(ExperimentUID& id, bool& isDefined) override;
    // Makes the staged calculation an assignment to the name in the scope
    // (through the symbol lookup) and validates it again.
    bool SetStagedExpressionAssignmentSymbolName(
        const QString& name, ZCalcParserLib::ScopeType scope) override;
    void RecommendStagedExpressionIsMeasurement() override;
    // Staging changes no symbol: nothing to reconcile.
    void ReconcileAssignmentSymbol(bool copyBack) override;
    // Stages a bad assignment of the name with no text; false when the name
    // resolves to no symbol.
    bool StageUndefinedVariableExpression(const QString& name, bool recommendMeasurement) override;
    // Rewrites neg calls of the staged tree into negations and validates it
    // again; true when any was rewritten.
    bool ReplaceNegationFunction() override;
    int SplitCurrentExpressionByFunction(
        ZCalcParserLib::FuncType function, const QString& name, QString& first, QString& second) override;

    // The container manager of this driver (made once, owned; it becomes the
    // symbol lookup) and what it holds: the data-source symbols and the scope
    // containers. Null without a manager.
    ZCalcContainerManager* PrepareContainerManager();
    ZCalcContainerManager* GetContainerManager() const { return mContainerManager; }
    ZCalcDataSourceManager* GetDataSourceManager() const;
    ZCalcScopeContainer* GetCalculationScopeContainer(ZCalcParserLib::ScopeType scope) const;
    void SetCalculationScopeContainer(ZCalcScopeContainer* container);
    // The scope symbol a data-source symbol "[name]" stands for in the scope
    // (name without brackets), made when absent with create.
    symbol* FindCorrespondingScopedSymbol(
        symbol* dataSourceSymbol, ZCalcParserLib::ScopeType scope, bool create);

    // Data measurements and scope containers, through the container manager
    // (false, null, -1 without one). The storing operations answer the slot
    // the container reports.
    bool AddDataMeasurement(const QString& name, const ExperimentUID& id) override;
    symbol* FindDataMeasurement(const QString& name) override;
    ZCalcParserLib::ICalculationScopeContainer* GetCalculationContainer(
        ZCalcParserLib::ScopeType scope) override;
    bool SetCalculationContainer(
        ZCalcParserLib::ScopeType scope, ZCalcParserLib::ICalculationScopeContainer* container) override;
    int SaveExpressionToContainer(int index, bool allowMove, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction) override;
    int SaveExpressionToContainer(ZCalcParserLib::ScopeType scope, int index, bool allowMove,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction) override;
    int InsertExpressionInContainer(ZCalcParserLib::ScopeType scope, int index, bool allowMove,
        const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction) override;
    int MoveExpressionIntoContainer(ZCalcParserLib::ScopeType scope) override;
    int SaveParsedExpressionString(const QString& text, ZCalcParserLib::ScopeType scope, int index,
        bool allowMove, const ExperimentUID& sourceId,
        ZCalcParserLib::ICalculationTransactionInfo* transaction) override;
    int SaveAssignmentExpression(
        const ExperimentUID& sourceId, ZCalcParserLib::ScopeType scope, bool scoped) override;
    int SaveFunctionExpression(const ZDataToken& target, const ZDataToken& argument,
        ZCalcParserLib::FuncType function, ZCalcParserLib::ScopeType scope, bool scoped) override;

    // Diagnostics.
    bool ShowExpressionDiagram(IDiagramScene* scene, ZCalcParserLib::ScopeType scope, int index) override;
    bool ShowExpressionDataDiagram(IDiagramScene* scene, ZCalcParserLib::ScopeType scope, int index) override;
    bool ShowContainerDependenciesDiagram(IDiagramScene* scene, ZCalcParserLib::ScopeType scope) override;
    bool CreateTestExpression(const QString& text, const ExperimentUID& id) override;
    void ReportDataSourceSymbols(bool all) override;

    // Texts of the staged tree, written with the reading configuration and
    // the function table's names; the MathML as that of an expression
    // without data source. Each answers the writer's 0; nothing is written
    // without a staged tree.
    int GenerateString(QString& text);
    int GenerateRPNString(QString& text);
    int GenerateMMLString(
        QString& text, bool asTableRow, bool showValue, bool plain, const QString* padWidth = nullptr);
    int GenerateMMLString(QString& text, unsigned int options, const QString* padWidth = nullptr);
    // The MathML as a new[] UTF-8 text the caller frees (FreeCalcText); null
    // without a staged tree.
    int GenerateMMLString(char** text);
    // The staged tree's infix text; -1 when nothing is staged.
    int GenerateStagedExpressionInfixString(QString& text) override;

    // Undefined symbols referenced by the current parse.
    bool GetUndefinedSymbols(QStringList& names) const;
    bool GetUndefinedSymbols(QStringList& names, ZCalcParserLib::ScopeType scope) override;
    bool HasUndefinedSymbol(symbol* sym) const override;

    // Token listing of a text and its analysis.
    void GenerateTokenList(const char* text);
    void FreeTokenList();
    const std::vector<ZCalcTokenEntry>& GetTokenList() const { return mTokenList; }

    // The text of length bytes from start of a reference text, with "]"
    // appended when closeBracket is set (a new[] text).
    static char* GetMeasurementStringPortion(const char* text, int start, int length, bool closeBracket);
    // Writes "%d: error: " (level above 0, with the scanner's line count) and
    // the text to the calculator's debug output; true.
    bool LogString(int level, const char* format, ...);

    // Grammar driver interface: scanner state, spans and reports.
    ZCalcScanner& GetScanner() override { return mScanner; }
    bool GetInterpretTokenAsUnaryPlusIsOk() override { return mSignAllowed && mModelRangeState == 3; }
    bool GetInterpretTokenAsUnaryOperatorIsOk() override { return mSignAllowed; }
    void SetInterpretNextTokenAsUnaryOperatorIsOk(bool signAllowed, int token) override
    {
        mSignAllowed = signAllowed;
        if (token == 271 && mModelRangeState == 0)
            mModelRangeState = 1;
        else if (token == 291 && mModelRangeState == 1)
            mModelRangeState = 2;
        else if (token == 290 && mModelRangeState == 2)
            mModelRangeState = 3;
        else if (token == 272 && mModelRangeState == 3)
            mModelRangeState = 0;
    }
    void FoundOpenParen(int) override { ++mOpenParenthesisCount; }
    void FoundCloseParen(int column) override;
    void SetLocationSpan(
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override
    {
        if (mErrorDetected)
            return;
        mErrorSpan[0] = static_cast<int>(beginLine) - 1;
        mErrorSpan[1] = static_cast<int>(beginColumn) - 1;
        mErrorSpan[2] = static_cast<int>(endLine) - 1;
        mErrorSpan[3] = static_cast<int>(endColumn) - 1;
    }
    void SetErrorSpan(
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override;
    void ReportLexicalError(ZCalcParserLib::ExpressionValidity validity, char* text, unsigned beginLine,
        unsigned beginColumn, unsigned endLine, unsigned endColumn) override;
    void ReportToken(int token, char* text, int position) override;
    void ReportLexicalErrorToken(ZCalcParserLib::ExpressionValidity validity, char* text, int position,
        unsigned beginLine, unsigned beginColumn, unsigned endLine, unsigned endColumn) override;

    // Name lookups.
    meassymref* LookupMeasurement(const char* text) override;
    symbol* LookupFunction(const char* name) override;
    symbol* LookupFunctionHandlingCaseSensitivity(const char* name);
    bool IsUserFunctionSymbol(symbol* sym) override
    {
        return sym && sym->symbolType == ZCalcParserLib::kSymbolUserFunction;
    }
    symbol* LookupSymbol(const char* name, ZCalcParserLib::ScopeType scope, bool asMeasurement) override;
    // One search of the current scope serves both the user-function check
    // and the symbol lookup.
    symbol* LookupName(const char* name, bool& isFunction) override;
    // The same for a name whose length is known (the scanner's call; the
    // name still ends with its NUL there).
    symbol* LookupName(const char* name, size_t length, bool& isFunction);
    // The Greek letter (UTF-8) a name stands for, or null.
    const char* GetSymbolAlias(const char* name, bool& isAlias) const;
    // Symbols found through a Greek letter's name, with the name as typed.
    const QMap<symbol*, char*>& GetSymbolAliasMap() const;
    // The data-source symbol of an encoded reference; null when the identity
    // names no data source.
    symbol* ParseEncodedMeasurementString(const char* text, int& unit, ExperimentUID& setId);

    // Node builders.
    ASTNode* CreateNewNode(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right) override;
    ASTNode* CreateEmptyParameter() override;
    ASTNode* CreateNewRef(symbol* sym) override;
    ASTNode* CreateNewMeasRef(meassymref* reference) override;
    ASTNode* CreateNewNumber(char* text, bool degrees, bool superscript) override;
    ASTNode* CreateNewInfinityNode(char* text) override;
    ASTNode* CreateNewQuantity(ASTNode* inner) override;
    ASTNode* CreateNewComparison(ZCalcParserLib::NodeType type, ASTNode* left, ASTNode* right) override;
    ASTNode* CreateNewAssignment(symbol* target, ASTNode* expression) override;
    ASTNode* CreateNewFunctionCall(symbol* function, ASTNode* arguments) override;
    ASTNode* CreateNewFunctionDeclaration(symbol* function, symlist* parameters, ASTNode* body) override;
    ASTNode* CreateNewExpStringNode(const char* text);
    ASTNode* CreateNewBadAssignmentNode(symbol* target, const char* text);
    ASTNode* CreateNewBranchNode(ASTNode* condition, ASTNode* then, ASTNode* otherwise) override;
    ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high) override;
    ASTNode* CreateNewModelRange(ASTNode* low, ASTNode* high, ASTNode* third, bool degrees) override;
    symbol* CreateEmptySymbol() override;
    symlist* CreateNewSymbolList(symbol* sym, symlist* next) override;

    void ExpressionComplete(ASTNode* root) override;

private:
    friend class ZCalcStatementReader;
    // Reads the scanner's input with the statement reader and completes the
    // statement; false when the reader gave up, with the parse state put
    // back as it was before it started (the input must be set again).
    bool ReadWithStatementReader(const QByteArray& input);

    // Validates and stages the root of a complete statement; true when the
    // validity counts as valid.
    bool Evaluate(ASTNode* root, uint64_t behaviorFlags);
    // Builds and stages the error root of a failed parse (after the token
    // analysis and, where it helps, a reparse with a quoted left side);
    // false when that reparse succeeded and staged its assignment.
    bool StageFailedParse(QByteArray& parsed);
    // The symbol a bad assignment of found is staged for: found itself in
    // the current scope, else a symbol of its name (a data source's without
    // brackets) in the current scope; moved tells that a scope symbol moved.
    symbol* BadAssignmentTarget(symbol* found, bool& moved);
    // Stages root as the parse's outcome (the driver owns it from now on).
    void Stage(ASTNode* root, const ZCalcParserLib::ExpressionResultInfo& info);
    void DiscardStaged();
    const ZCalcParserLib::ExpressionResultInfo* StagedInfo() const;
    // Binds and validates the staged tree again after it was changed.
    void RevalidateStaged(bool allowData);
    // ParseString of a text that holds no NUL.
    int ParseString(const QByteArray& text);
    // Frees the parameter lists and empty symbols the parse made.
    void FreeParseLeftovers();
    void ApplyTokenAnalysis(const ZCalcTokenListAnalysis::Findings& findings);
    void AddUndefinedSymbol(symbol* sym);
    // What the name lookups ask about a name, gathered in one pass.
    struct NameFacts;
    static NameFacts FactsOf(const char* name, size_t length);
    // LookupFunction that also hands out what the lookup found for the name
    // in the current scope (searched tells whether it was asked).
    symbol* LookupFunction(const char* name, const NameFacts& facts, symbol*& inScope, bool& searched);
    // LookupSymbol with the lookup's answer for the name in the scope
    // already known (null: not known).
    symbol* LookupSymbol(const char* name, const NameFacts& facts, ZCalcParserLib::ScopeType scope,
        bool asMeasurement, symbol* const* foundByName);
    void RemoveUndefinedSymbol(symbol* sym);
    // A node of the kind for the statement being read, held by the node
    // array until the statement is complete.
    ASTNode* MakeNode(ZCalcParserLib::NodeType type)
    {
        ASTNode* node = mNodeReserve.NewNode(type);
        mNodes.AddCreatedNode(node);
        return node;
    }

    ZCalcParserLib::ExpressionConfigurationInfo mConfig;
    int mMode = 2;
    bool mErrorDetected = false;
    bool mStaging = false;
    bool mLastValidationPassed = false;
    ZCalcParserLib::ExpressionResultInfo mResultInfo;
    bool mOwnsStagedExpression = true;
    ZCalcExpression* mStagedExpression = nullptr;
    // The text the last scanner run read (after quoting), for the spacing pass.
    QByteArray mParsedText;
    // The scanner's input of the last parse, its room kept for the next.
    QByteArray mScanInput;
    symbol* mNewAssignmentSymbol = nullptr;
    int mOpenParenthesisCount = 0;
    int mInvalidCharacterLength = 0;
    int mErrorSpan[4] = { 0, 0, 0, 0 };
    // Bytes of an invalid multi-byte character reported one byte at a time.
    QByteArray mInvalidBytes;
    // In the order first referenced; the room serves the next parse.
    std::vector<symbol*> mUndefinedSymbols;
    ZCalcNodeArray mNodes;
    // Rooms for the nodes of the statement being read (open while a text
    // is parsed, given back once the statement is complete).
    ZCalcNodeReserve mNodeReserve;
    std::vector<symlist*> mSymbolLists;
    std::vector<symbol*> mEmptySymbols;
    std::vector<ZCalcTokenEntry> mTokenList;
    bool mSignAllowed = true;
    int mModelRangeState = 0;
    ZCalcParserLib::ICalcSymbolLookup* mLookup = nullptr;
    ZCalcContainerManager* mContainerManager = nullptr; // owned
    ZCalcFunctionInfo* mFunctionInfo = nullptr;
    ZCalcSymbolContainer mFunctionTable;
    ZCalcParserLib::ScopeType mCurrentScope = ZCalcParserLib::kScopeGlobal;
    QList<ZCalcParserLib::FuncType> mDisabledFunctions;
    // Symbols found through another typed form, with the text as typed: the
    // first mTypedAliasCount entries, their room kept from one parse to the
    // next. The map view is made from them when asked for.
    struct TypedAlias
    {
        symbol* sym = nullptr;
        std::string typed;
    };
    void AddTypedAlias(symbol* sym, const char* typed);
    void ClearTypedAliases();
    std::vector<TypedAlias> mTypedAliases;
    size_t mTypedAliasCount = 0;
    std::vector<ZCalcTypedName> mTypedNames;
    mutable QMap<symbol*, char*> mSymbolAliasMap;
    mutable bool mSymbolAliasMapStale = false;
    ZCalcScanner mScanner;
    // The grammar run by ParseString, made once and kept with its stack.
    std::unique_ptr<yy::CalculationParser> mGrammar;
    bool mGrammarInUse = false;
    std::unique_ptr<ZCalcStatementReader> mReader;
    bool mUsesStatementReader = true;
    bool mLastParseRead = false;
};
