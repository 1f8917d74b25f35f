#include "base/xml/DomUtils.h"
#include "calculator/ZCalculatorLog.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ICalcSymbolLookup.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "calculator/xml/ZCalcSaveOpenHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSet>

namespace ZCalcScopeContainerSaveOpenNs {

// Whether a calculation may take the data source of that identity: one that
// exists and is a measurement, a run or trial parameter is not a
// calculation's and is never handed to one.
bool MayFeed(ZCalcParser* parser, const ExperimentUID& id)
{
    using namespace ZCalcParserLib;
    if (ZData::IRepository* repository = ZData::Repository()) {
        if (ZData::IDataSource* source = repository->GetDataSource(id))
            return ZData::DataSourceType::IsCalculationDerived(source->GetDataSourceType());
    }
    ICalcSymbolLookup* lookup = parser ? parser->GetSymbolLookup() : nullptr;
    const symbol* sym = lookup ? lookup->FindDataSource(id) : nullptr;
    if (!sym)
        return true;
    switch (sym->symbolType) {
    case kSymbolSensorMeasurement:
    case kSymbolTimeMeasurement:
    case kSymbolUserEntered:
    case kSymbolOtherMeasurement:
    case kSymbolRunParameter:
    case kSymbolTrialParameter:
        return false;
    default:
        return true;
    }
}

} // namespace ZCalcScopeContainerSaveOpenNs

void ZCalcScopeContainer::Save(QDomElement& element)
{
    mSaveOpenHelper
        = std::make_unique<ZCalcSaveOpenHelper>(mOwner, mScope, ZCalcSaveOpenHelper::kRulesVersion);
    element.setAttribute(QStringLiteral("Scope"), static_cast<int>(mScope));
    element.setAttribute(QStringLiteral("Count"), static_cast<int>(mExpressions.size()));
    element.setAttribute(
        QStringLiteral("RulesVersion"), DomUtils::RealToText(ZCalcSaveOpenHelper::kRulesVersion));
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (!slot || !slot->GetCalcExpression())
            continue;
        QDomElement child = element.ownerDocument().createElement(QStringLiteral("Expression"));
        child.setAttribute(QStringLiteral("Index"), i);
        slot->Save(child);
        element.appendChild(child);
    }
    mSaveOpenHelper.reset();
}

void ZCalcScopeContainer::Open(QDomElement& element)
{
    using namespace ZCalcParserLib;
    mOpenProblems.clear();
    double version = 1.0;
    if (element.hasAttribute(QStringLiteral("RulesVersion")))
        DomUtils::ReadDouble(element, QStringLiteral("RulesVersion"), version);
    mSaveOpenHelper = std::make_unique<ZCalcSaveOpenHelper>(mOwner, mScope, version);
    ZCalcSaveOpenHelper& helper = *mSaveOpenHelper;

    // Slots, data sources and assigned names read so far: each may be named
    // once; a repeat is reported and skipped.
    QSet<int> loadedIndexes;
    QSet<QUuid> loadedSources;
    QSet<symbol*> assignedSymbols;
    int loaded = 0;
    for (QDomElement child = element.firstChildElement(QStringLiteral("Expression")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Expression"))) {
        const int index = ZCalcSaveOpenHelper::LoadAttributeValue(child, QStringLiteral("Index"), -1);
        if (index < 0) {
            helper.ReportProblem(QStringLiteral("An expression without a usable index is skipped"));
            continue;
        }
        if (loadedIndexes.contains(index)) {
            helper.ReportProblem(QStringLiteral("A second expression at index %1 is skipped").arg(index));
            continue;
        }
        auto* slot = new ZCalcScopedExpression(this, static_cast<ZCalcExpression*>(nullptr));
        if (index < loaded) {
            // A gap left by an earlier, higher index.
            delete mExpressions[index];
            mExpressions[index] = slot;
        } else {
            while (mExpressions.size() < index)
                mExpressions.append(
                    new ZCalcScopedExpression(nullptr, static_cast<ZCalcExpression*>(nullptr)));
            mExpressions.append(slot);
            loaded = index + 1;
        }
        loadedIndexes.insert(index);
        if (!slot->Open(child))
            continue;
        ZCalcExpression* expression = slot->GetCalcExpression();
        const ExperimentUID sourceId = expression->dataSourceId;
        symbol* target = expression->root && expression->root->nodeType == kNodeAssignment
            ? expression->root->left.sym
            : nullptr;
        if (target && assignedSymbols.contains(target)) {
            helper.ReportProblem(QStringLiteral("A second expression assigning \"%1\" is skipped")
                                     .arg(QString::fromUtf8(target->name ? target->name : "")));
            slot->DiscardOpenedExpression();
            continue;
        }
        if (sourceId != ZData::NullDataSourceID
            && !ZCalcScopeContainerSaveOpenNs::MayFeed(mOwner, sourceId)) {
            helper.ReportProblem(
                QStringLiteral("An expression naming data source %1, which is no calculation's, "
                               "opens without it")
                    .arg(sourceId.toString()));
            expression->dataSourceId = ZData::NullDataSourceID;
            if (target && target->dataSourceId == sourceId)
                target->dataSourceId = ZData::NullDataSourceID;
        } else if (sourceId != ZData::NullDataSourceID && loadedSources.contains(sourceId)) {
            // The data source belongs to the expression that named it first;
            // this one gets a data source of its own.
            helper.ReportProblem(QStringLiteral("A second expression naming data source %1 opens without it")
                                     .arg(sourceId.toString()));
            expression->dataSourceId = ZData::NullDataSourceID;
            if (target && target->dataSourceId == sourceId)
                target->dataSourceId = ZData::NullDataSourceID;
        } else if (sourceId != ZData::NullDataSourceID) {
            loadedSources.insert(sourceId);
        }
        if (target)
            assignedSymbols.insert(target);
    }
    HandleLoadedExpressions();
    mOpenProblems = helper.GetProblems();
    mSaveOpenHelper.reset();
}

void ZCalcScopeContainer::HandleLoadedExpressions()
{
    if (mExpressions.isEmpty() || !mSaveOpenHelper)
        return;
    ZCalcSaveOpenHelper& helper = *mSaveOpenHelper;
    ZCalcValidator validator;
    ZCalcSymbolArray missing;
    ZCalcSymbolArray referenced;

    // Prepares a ready slot and tells the helper what it defines, which may
    // make more slots ready; a slot that assigns nothing does not stop the
    // draining of the others.
    auto prepareReady = [&]() {
        while (helper.NumReadyExpressions() != 0) {
            const int ready = helper.PopReadyExpressionIndex();
            ZCalcScopedExpression* slot = GetScopedExpression(ready);
            if (!slot || !slot->GetCalcExpression())
                continue;
            validator.ClearTransforms(slot->GetRootNode());
            slot->ValidateExpression(validator, nullptr, true);
            slot->PrepareOpenedExpression(nullptr, true);
            if (symbol* defined = slot->GetExpressionAssignmentSymbol())
                helper.NotifyOnSymbolsDefined(defined);
        }
    };

    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (!slot || !slot->GetCalcExpression())
            continue;
        symbol* assigned = slot->GetAssignedSymbol(false);
        AddToDirtyList(i, false);
        if (assigned)
            helper.AssociateScopedSymbolWithDataSymbol(assigned);
        slot->ValidateExpression(validator, &missing, &referenced, true);
        ZCalcParserLib::ExpressionValidity saved = ZCalcParserLib::kValidityValid;
        if (slot->GetExpressionValidity() == ZCalcParserLib::kValidityBadAssignment
            && helper.RetrieveExpressionValidity(slot, saved)) {
            QChar character;
            if (helper.RetrieveExpressionUnrecognizedCharacter(slot, character))
                slot->UseLoadedValidity(saved, character);
            else
                slot->UseLoadedValidity(saved);
        }
        for (int k = 0; k < referenced.GetSymbolCount(); ++k) {
            symbol* sym = referenced[k];
            if (sym && sym->symbolType == ZCalcParserLib::kSymbolCalculation && !sym->counterpart)
                missing.AddSymbol(sym);
        }
        helper.RemoveDefinedSymbols(missing);
        if (!missing.IsEmpty()) {
            helper.AddPendingExpression(i, missing);
            missing.ClearSymbols();
        } else if (slot->PrepareOpenedExpression(nullptr, true)) {
            if (symbol* defined = slot->GetExpressionAssignmentSymbol())
                helper.NotifyOnSymbolsDefined(defined);
            prepareReady();
        }
        referenced.ClearSymbols();
    }
    NotifyDirtyListeners();
}
