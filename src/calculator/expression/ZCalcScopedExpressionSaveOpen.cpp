#include "base/text/ZLocaleSettings.h"
#include "base/xml/DomUtils.h"
#include "calculator/ZCalculatorLog.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcStringGenerator.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "calculator/xml/ZCalcSaveOpenHelper.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QDomElement>
#include <QUuid>

namespace ZCalcScopedExpressionSaveOpenNs {

// Puts the parser into the opened expression's scope and configuration for
// one parse and restores what it had.
class ParserSettings
{
public:
    ParserSettings(ZCalcParser* parser, ZCalcParserLib::ScopeType scope,
        const ZCalcParserLib::ExpressionConfigurationInfo& config)
        : mParser(parser)
        , mScope(parser->GetCurrentScope())
        , mDegrees(parser->GetUsesDegrees())
        , mComma(parser->GetUsesDecimalComma())
        , mTimer(parser->GetUsesTimerMode())
    {
        parser->SetCurrentScope(scope);
        parser->SetUsesDegrees(config.usesDegrees);
        parser->SetUsesDecimalComma(config.usesDecimalComma);
        parser->SetUsesTimerMode(config.usesTimerMode);
    }
    ~ParserSettings()
    {
        mParser->ClearParseState();
        mParser->SetCurrentScope(mScope);
        mParser->SetUsesDegrees(mDegrees);
        mParser->SetUsesDecimalComma(mComma);
        mParser->SetUsesTimerMode(mTimer);
    }
    ParserSettings(const ParserSettings&) = delete;
    ParserSettings& operator=(const ParserSettings&) = delete;

private:
    ZCalcParser* mParser;
    ZCalcParserLib::ScopeType mScope;
    bool mDegrees;
    bool mComma;
    bool mTimer;
};

} // namespace ZCalcScopedExpressionSaveOpenNs

bool ZCalcScopedExpression::PrefersDecimalComma()
{
    return ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint() == QStringLiteral(",");
}

void ZCalcScopedExpression::Save(QDomElement& element)
{
    using namespace ZCalcParserLib;
    if (!mExpression)
        return;
    const ExpressionConfigurationInfo& config = mExpression->config;
    DomUtils::WriteBool(element, QStringLiteral("UsesDeg"), config.usesDegrees);
    DomUtils::WriteBool(element, QStringLiteral("UsesDC"), config.usesDecimalComma);
    DomUtils::WriteBool(element, QStringLiteral("UsesTM"), config.usesTimerMode);
    if (mExpression->dataSourceId != ZData::NullDataSourceID)
        element.setAttribute(QStringLiteral("EUID"), mExpression->dataSourceId.toString());
    ASTNode* root = mExpression->root;
    if (root && root->nodeType == kNodeBadAssignment) {
        const ExpressionValidity validity = GetExpressionValidity();
        element.setAttribute(QStringLiteral("ExpValidity"), static_cast<int>(validity));
        if (validity == kValidityLexicalError)
            element.setAttribute(QStringLiteral("UnknownChar"), QString(GetUnrecognizedCharacter()));
    }
    ZCalcSaveOpenHelper* helper = mContainer ? mContainer->GetSaveOpenHelper() : nullptr;
    if (root && helper)
        helper->SaveAbstractSyntaxTree(element, root);
}

bool ZCalcScopedExpression::Open(QDomElement& element)
{
    using namespace ZCalcParserLib;
    ZCalcSaveOpenHelper* helper = mContainer ? mContainer->GetSaveOpenHelper() : nullptr;
    ZCalcParser* parser = mContainer ? mContainer->GetOwner() : nullptr;
    if (mExpression || !helper || !parser)
        return false;
    const bool decimalCommaPreferred = PrefersDecimalComma();
    ExpressionConfigurationInfo config;
    DomUtils::ReadBool(element, QStringLiteral("UsesDeg"), config.usesDegrees);
    DomUtils::ReadBool(element, QStringLiteral("UsesDC"), config.usesDecimalComma);
    DomUtils::ReadBool(element, QStringLiteral("UsesTM"), config.usesTimerMode);
    ExperimentUID savedId = ZData::NullDataSourceID;
    if (element.hasAttribute(QStringLiteral("EUID")))
        savedId = ExperimentUID(QUuid(element.attribute(QStringLiteral("EUID"))));
    if (element.hasAttribute(QStringLiteral("ExpValidity"))) {
        const int validity
            = ZCalcSaveOpenHelper::LoadAttributeValue(element, QStringLiteral("ExpValidity"), 0);
        helper->CacheExpressionValidity(this, static_cast<ExpressionValidity>(validity));
        if (validity == kValidityLexicalError && element.hasAttribute(QStringLiteral("UnknownChar"))) {
            const QString text = element.attribute(QStringLiteral("UnknownChar"));
            helper->CacheExpressionUnrecognizedCharacter(this, text.isEmpty() ? QChar(0) : text.at(0));
        }
    }
    helper->SetConversionState(config.usesDecimalComma, decimalCommaPreferred);
    config.usesDecimalComma = decimalCommaPreferred;

    // The saved tree is only a description: it is written out as text in
    // the preferred separators and the parser builds the expression from
    // that text, so nothing in the file reaches the engine unchecked.
    ASTNode* saved = nullptr;
    helper->OpenAbstractSyntaxTree(element, &saved);
    if (!saved)
        return false;
    QString text;
    {
        ZCalcStringGenerator writer(config, saved, nullptr, false, false, false, true);
        writer.directionMarkers = false;
        writer.SetFunctionInfo(parser->GetFunctionInfo());
        writer.GenerateInfixString(text);
    }
    ZCalcNodeHelper::DestroyCalcNode(saved, true);
    ASTNode* root = nullptr;
    {
        ZCalcScopedExpressionSaveOpenNs::ParserSettings settings(parser, mContainer->GetScopeType(), config);
        parser->ParseFromString(text, false);
        root = ZCalcNodeHelper::CloneCalcNode(parser->GetStagedRoot());
        // The text was written with the saved blanks; keep them as typed.
        ZCalcNodeHelper::CopyCloneSpacing(parser->GetStagedRoot(), root);
    }
    if (!root) {
        helper->ReportProblem(QStringLiteral("An expression could not be read again: \"%1\"").arg(text));
        return false;
    }

    if ((root->nodeType == kNodeAssignment || root->nodeType == kNodeBadAssignment) && root->left.sym
        && savedId != ZData::NullDataSourceID) {
        symbol* target = root->left.sym;
        if (target->dataSourceId == ZData::NullDataSourceID)
            target->dataSourceId = savedId;
        else if (target->dataSourceId != savedId) {
            const int answer = ZCalcExpressionHelper::ReconcileExpressionSymbolDataSourceID(savedId, target);
            if (answer == 1 || answer == 2)
                target->dataSourceId = savedId;
        }
    }
    ExpressionResultInfo info;
    InitializeExpressionResultInfo(info);
    info.validity = kValidityIncomplete;
    mExpression = new ZCalcExpression(config, root, info, savedId);
    ClearStrings();
    return true;
}

void ZCalcScopedExpression::DiscardOpenedExpression()
{
    if (!mExpression)
        return;
    mExpression->DecoupleDataSource();
    delete mExpression;
    mExpression = nullptr;
    ClearStrings();
}
