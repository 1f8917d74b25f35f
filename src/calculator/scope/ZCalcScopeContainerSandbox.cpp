#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcTransactionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QVector>

namespace ZCalcScopeContainerSandboxNs {

// Parses a text in a scope and hands the result to store; the parser's
// current scope is restored afterwards.
template<typename Store>
int ParseInto(ZCalcParser* parser, ZCalcParserLib::ScopeType scope, const QString& text, Store store)
{
    if (!parser)
        return -1;
    const ZCalcParserLib::ScopeType previous = parser->GetCurrentScope();
    parser->SetCurrentScope(scope);
    parser->ClearParseState();
    parser->ParseFromString(text, false);
    const int stored = store();
    parser->ClearParseState();
    parser->SetCurrentScope(previous);
    return stored;
}

QString SymbolName(const symbol* sym)
{
    return QString::fromUtf8(sym && sym->name ? sym->name : "");
}

// The text from the first "=" on: the right side of an assignment.
QString RightSide(const QString& text)
{
    const int equals = text.indexOf(QLatin1Char('='));
    return equals < 0 ? text : text.mid(equals);
}

} // namespace ZCalcScopeContainerSandboxNs

bool ZCalcScopeContainer::CloneFrom(ZCalcScopeContainer* source)
{
    if (!source)
        return false;
    if (source->IsEmpty())
        return true;
    VerifyExpressionIndex(0, true);
    for (int i = 0; i < source->NumExpressions(); ++i) {
        ZCalcParserLib::ICalculationExpressionAccess* access = source->GetExpressionAccess(i);
        if (!access)
            continue;
        ZCalcTransactionInfo transaction(ZCalcParserLib::kSourceBehaviorDefault);
        const QString text = access->GetExpressionString(32u);
        const int stored = ZCalcScopeContainerSandboxNs::ParseInto(mOwner, mScope, text, [&] {
            return mOwner->InsertExpressionInContainer(
                mScope, i, true, ZData::NullDataSourceID, &transaction);
        });
        if (stored >= 0) {
            if (ZCalcScopedExpression* slot = GetScopedExpression(stored))
                slot->SetOriginIndex(i);
        }
    }
    TrimEmptyExpressions(false, true, true);
    return true;
}

bool ZCalcScopeContainer::ApplyChangesTo(ZCalcScopeContainer* target, const QList<ExperimentUID>& sourceIds,
    QMap<int, ExperimentUID>& newSourceIds)
{
    using namespace ZCalcParserLib;
    if (!target)
        return false;
    const ScopeType targetScope = target->GetScopeType();
    auto sourceIdAt
        = [&sourceIds](int i) { return i < sourceIds.size() ? sourceIds.at(i) : ZData::NullDataSourceID; };
    QMap<int, int> originToTarget;
    ZCalcTransactionInfo transaction(kSourceBehaviorRedo);

    if (target->IsEmpty()) {
        target->VerifyExpressionIndex(0, true);
        for (int i = 0; i < mExpressions.size(); ++i) {
            ZCalcScopedExpression* slot = mExpressions[i];
            if (!slot)
                continue;
            const QString text = slot->GetExpressionString(0u);
            const int stored = ZCalcScopeContainerSandboxNs::ParseInto(mOwner, targetScope, text, [&] {
                return mOwner->InsertExpressionInContainer(targetScope, i, true, sourceIdAt(i), &transaction);
            });
            if (stored >= 0)
                originToTarget[slot->GetOriginIndex()] = stored;
        }
        target->TrimEmptyExpressions(false, true, true);
    } else {
        // The symbol each copied slot's original assigns, and which target
        // slots the sandbox still holds.
        QVector<symbol*> originSymbols(mExpressions.size(), nullptr);
        QVector<bool> keptOrigins(target->NumExpressions(), false);
        for (int i = 0; i < mExpressions.size(); ++i) {
            const int origin = mExpressions[i] ? mExpressions[i]->GetOriginIndex() : -1;
            if (origin < 0 || origin >= keptOrigins.size())
                continue;
            keptOrigins[origin] = true;
            if (ZCalcScopedExpression* original = target->GetScopedExpression(origin))
                originSymbols[i] = original->GetAssignedSymbol(true);
        }
        // Calculations deleted in the sandbox leave the target.
        for (int index = target->NumExpressions() - 1; index >= 0; --index) {
            if (!keptOrigins[index])
                target->RemoveExpression(index, false, &transaction);
        }
        if (target->NumExpressions() == 0)
            target->VerifyExpressionIndex(0, true);
        else if (!target->IsExpressionEmpty(target->NumExpressions() - 1))
            target->VerifyExpressionIndex(-1, true);

        for (int i = 0; i < mExpressions.size(); ++i) {
            ZCalcScopedExpression* slot = mExpressions[i];
            if (!slot)
                continue;
            const int origin = slot->GetOriginIndex();
            const QString text = slot->GetExpressionString(0u);
            if (origin < 0) {
                const int stored = ZCalcScopeContainerSandboxNs::ParseInto(mOwner, targetScope, text, [&] {
                    return mOwner->InsertExpressionInContainer(
                        targetScope, i, true, sourceIdAt(i), &transaction);
                });
                if (stored >= 0)
                    originToTarget[origin] = stored;
                continue;
            }
            // The target slot is found by the symbol it assigns; a slot that
            // assigns nothing is matched by its place.
            symbol* sym = originSymbols[i];
            bool isDefinition = false;
            int t = sym ? target->GetAssignmentExpressionIndex(sym, true, isDefinition) : -1;
            if (t < 0)
                t = i;
            ZCalcScopedExpression* original = target->GetScopedExpression(t);
            if (!original)
                continue;
            if (original->GetExpressionString(0u) == text)
                continue;
            const ExperimentUID id = original->GetExpressionDataSourceID();
            symbol* sandboxSymbol = slot->GetAssignedSymbol(true);
            const QString sandboxName = ZCalcScopeContainerSandboxNs::SymbolName(sandboxSymbol);
            auto save = [&](const QString& newText) {
                ZCalcScopeContainerSandboxNs::ParseInto(mOwner, targetScope, newText, [&] {
                    return mOwner->SaveExpressionToContainer(targetScope, t, true, id, &transaction);
                });
            };
            if (!sym || !sandboxSymbol || sandboxName == ZCalcScopeContainerSandboxNs::SymbolName(sym)
                || id == ZData::NullDataSourceID) {
                save(text);
                continue;
            }
            // Renamed in the sandbox: the calculation keeps its name until its
            // data source is renamed, which renames it everywhere.
            const QString right = ZCalcScopeContainerSandboxNs::RightSide(text);
            if (right != ZCalcScopeContainerSandboxNs::RightSide(original->GetExpressionString(0u)))
                save(ZCalcScopeContainerSandboxNs::SymbolName(sym) + QLatin1Char(' ') + right);
            ZCalcExpressionHelper::NotifyNameChanged(id, sandboxName);
        }
        // The sandbox's own trailing empty line came along: one is enough.
        target->TrimEmptyExpressions(false, true, true);
    }

    for (int i = 0; i < mExpressions.size(); ++i) {
        const int origin = mExpressions[i] ? mExpressions[i]->GetOriginIndex() : -1;
        if (!originToTarget.contains(origin))
            continue;
        ZCalcScopedExpression* written = target->GetScopedExpression(originToTarget.value(origin));
        const ExperimentUID id = written ? written->GetExpressionDataSourceID() : ZData::NullDataSourceID;
        if (id != ZData::NullDataSourceID)
            newSourceIds[origin] = id;
    }
    return true;
}
