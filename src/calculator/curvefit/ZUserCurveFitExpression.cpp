#include "calculator/curvefit/ZUserCurveFitExpression.h"

#include "calculator/ZCalculatorLog.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/values/ZCurveFitParams.h"
#include "datacommon/values/ZDataValue.h"

#include <QByteArray>

#include <cmath>

namespace ZUserCurveFitExpressionNs {

// What the model's text options ask of the scoped expression's writer.
constexpr unsigned int kPlainText = 8;
constexpr unsigned int kMarkedText = 9;

} // namespace ZUserCurveFitExpressionNs

ZUserCurveFitExpression::ZUserCurveFitExpression(ZCalcParser* parser)
    : mParser(parser)
{ }

ZUserCurveFitExpression::~ZUserCurveFitExpression()
{
    mVariables.clear();
    mIndependentVariable = nullptr;
    delete mScopeContainer;
    mScopeContainer = nullptr;
}

bool ZUserCurveFitExpression::PrepareScopeContainer()
{
    if (!mScopeContainer) {
        mScopeContainer = new ZCalcScopeContainer(ZCalcParserLib::kScopeScratch, true);
    } else {
        mIndependentVariable = nullptr;
        mVariables.clear();
        mScopeContainer->FreeScopedResources(false);
    }
    mExpressionIndex = -1;
    return mScopeContainer != nullptr;
}

bool ZUserCurveFitExpression::ParseExpression(const QString& text)
{
    using namespace ZCalcParserLib;
    if (!PrepareScopeContainer())
        return false;
    if (mParser) {
        const ScopeType previousScope = mParser->GetCurrentScope();
        const bool previousAllowData = mParser->GetAllowData();
        // The parser may already have a scratch scope of its own: it gets it
        // back afterwards.
        ZCalcScopeContainer* previousScratch = mParser->GetCalculationScopeContainer(kScopeScratch);
        mParser->SetCalculationContainer(kScopeScratch, mScopeContainer);
        mParser->SetCurrentScope(kScopeScratch);
        // A model reads no measurements.
        mParser->SetAllowData(false);
        mParser->ClearParseState();
        mParser->ParseFromString(text, false);
        mExpressionIndex = mParser->MoveExpressionIntoContainer(kScopeScratch);

        mParser->ClearParseState();
        mParser->SetCurrentScope(previousScope);
        mParser->SetCalculationContainer(kScopeScratch, previousScratch);
        mParser->SetAllowData(previousAllowData);
    }
    mScopeContainer->InitializeSymbols(kSymbolValue, 0.0);
    OrganizeParameters();
    return true;
}

void ZUserCurveFitExpression::OrganizeParameters()
{
    using namespace ZCalcParserLib;
    mVariables.clear();
    if (!mScopeContainer)
        return;
    ZCalcScopedExpression* slot = mScopeContainer->GetScopedExpression(mExpressionIndex);
    if (slot && slot->EnumerateSymbols(mVariables)) {
        // The constants pi and e belong to the global scope: they are no
        // parameters.
        for (int i = mVariables.size() - 1; i >= 0; --i) {
            if (!mVariables[i] || mVariables[i]->scope == kScopeGlobal)
                mVariables.removeAt(i);
        }
        for (int i = 0; i < mVariables.size(); ++i) {
            mVariables[i]->symbolType = kSymbolFitParameter;
            mVariables[i]->SetFitParameterIndex(static_cast<uint32_t>(i));
        }
        return;
    }
    QStringList names;
    mScopeContainer->EnumerateSymbols(names);
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray name = names.at(i).toUtf8();
        symbol* sym = mScopeContainer->LookupSymbol(name.constData());
        if (!sym)
            continue;
        mVariables.append(sym);
        sym->symbolType = kSymbolFitParameter;
        sym->SetFitParameterIndex(static_cast<uint32_t>(i));
    }
}

QString ZUserCurveFitExpression::GetExpression(bool markup)
{
    ZCalcScopedExpression* slot
        = mScopeContainer ? mScopeContainer->GetScopedExpression(mExpressionIndex) : nullptr;
    if (!slot || !slot->GetCalcExpression())
        return QString();
    return slot->GetExpressionString(
        markup ? ZUserCurveFitExpressionNs::kMarkedText : ZUserCurveFitExpressionNs::kPlainText);
}

QString ZUserCurveFitExpression::GetExpressionFormatString()
{
    ZCalcScopedExpression* slot
        = mScopeContainer ? mScopeContainer->GetScopedExpression(mExpressionIndex) : nullptr;
    if (!mIndependentVariable || !slot || !slot->GetCalcExpression())
        return QString();
    // The name is swapped for "%1" while the text is written; the symbol
    // keeps its own name afterwards.
    char* name = mIndependentVariable->name;
    char placeholder[] = "%1";
    mIndependentVariable->name = placeholder;
    QString text;
    slot->GenerateInfixString(text, ZUserCurveFitExpressionNs::kPlainText);
    mIndependentVariable->name = name;
    slot->ClearStrings();
    return text;
}

ZCalcParserLib::ExpressionValidity ZUserCurveFitExpression::GetExpressionValidity(QChar& bad)
{
    ZCalcScopedExpression* slot
        = mScopeContainer ? mScopeContainer->GetScopedExpression(mExpressionIndex) : nullptr;
    if (!slot || !slot->GetCalcExpression())
        return ZCalcParserLib::kValidityIncomplete;
    bad = slot->GetUnrecognizedCharacter();
    return slot->GetExpressionValidity();
}

int ZUserCurveFitExpression::GetVariableCount(bool includeIndependent) const
{
    int count = mVariables.size();
    if (!includeIndependent && mIndependentVariable && mVariables.contains(mIndependentVariable))
        --count;
    return count;
}

int ZUserCurveFitExpression::QueryVariableCount(bool includeIndependent) const
{
    return GetVariableCount(includeIndependent);
}

bool ZUserCurveFitExpression::GetVariableNames(bool includeIndependent, QStringList& names) const
{
    for (symbol* sym : mVariables) {
        if (!includeIndependent && sym == mIndependentVariable)
            continue;
        names.append(QString::fromUtf8(sym->name ? sym->name : ""));
    }
    return !mVariables.isEmpty();
}

symbol* ZUserCurveFitExpression::GetVariableSymbol(const QString& name)
{
    if (!mScopeContainer)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    return mScopeContainer->LookupSymbol(utf8.constData());
}

int ZUserCurveFitExpression::IdentifyIndependentVariable(const QString& name)
{
    symbol* sym = GetVariableSymbol(name);
    if (!sym)
        return -1;
    const int position = mVariables.indexOf(sym);
    return position < 0 ? -1 : IdentifyIndependentVariable(position);
}

int ZUserCurveFitExpression::IdentifyIndependentVariable(int position)
{
    using namespace ZCalcParserLib;
    if (position < 0 || position >= mVariables.size() || !mVariables[position])
        return -1;
    if (mIndependentVariable && mIndependentVariable != mVariables[position]) {
        ZCalcScopedExpression* slot
            = mScopeContainer ? mScopeContainer->GetScopedExpression(mExpressionIndex) : nullptr;
        if (slot && slot->GetRootNode()) {
            ZCalcValidator validator;
            validator.UnevaluateExpression(slot->GetRootNode(), true);
        }
        // Its value field held x while it was the variable: the parameter
        // index it shares that field with is its place in the list again.
        mIndependentVariable->symbolType = kSymbolFitParameter;
        const int previous = mVariables.indexOf(mIndependentVariable);
        if (previous >= 0)
            mIndependentVariable->SetFitParameterIndex(static_cast<uint32_t>(previous));
    }
    mIndependentVariable = mVariables[position];
    mIndependentVariable->symbolType = kSymbolVariable;
    return position;
}

int ZUserCurveFitExpression::ReplaceIndependentVariable(const QString& oldName, const QString& newName)
{
    using namespace ZCalcParserLib;
    if (!mScopeContainer)
        return -1;
    symbol* newSymbol = GetVariableSymbol(newName);
    symbol* oldSymbol = mIndependentVariable ? mIndependentVariable : GetVariableSymbol(oldName);
    if (!oldSymbol)
        return -1;
    const int position = mVariables.indexOf(oldSymbol);
    if (!newSymbol) {
        const QByteArray utf8 = newName.toUtf8();
        newSymbol = mScopeContainer->AddNewSymbol(utf8.constData());
    }
    if (!newSymbol || position < 0)
        return -1;
    newSymbol->symbolType = kSymbolVariable;
    mScopeContainer->ReplaceSymbol(oldSymbol, newSymbol, false, false);
    mIndependentVariable = newSymbol;
    mVariables[position] = newSymbol;
    if (ZCalcScopedExpression* slot = mScopeContainer->GetScopedExpression(mExpressionIndex))
        slot->ClearStrings();
    return position;
}

bool ZUserCurveFitExpression::EvaluateExpression(
    double x, const QVector<ZData::CurveFit::Params>& params, double& y)
{
    ZCalcScopedExpression* slot
        = mScopeContainer ? mScopeContainer->GetScopedExpression(mExpressionIndex) : nullptr;
    if (!slot || !slot->GetCalcExpression())
        return false;
    if (mIndependentVariable)
        mIndependentVariable->value = x;
    ZDataValue result;
    const int32_t status = slot->OnEvaluate(ZDataValue(x), params, result);
    // An infinite value (a division by zero) is no point of a curve either.
    if (status != 0 || !result.IsUsableNumber() || !std::isfinite(result.GetNumber()))
        return false;
    y = result.GetNumber();
    if (mDiagnostics)
        qCDebug(lcCalculator).noquote()
            << QStringLiteral("EvaluateExpression(%1) -> %2").arg(x, 0, 'g', 6).arg(y, 0, 'g', 6);
    return true;
}
