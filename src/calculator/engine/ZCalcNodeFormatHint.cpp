#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"

#include <QString>

namespace ZCalcNodeFormatHintNs {

// What a typed number asks of the formatter: scientific notation with its
// significant digits, or as many fixed decimals as it shows. The literal is
// read in the calculator's own syntax (digits, one decimal separator, an
// exponent after e or E), whatever the interface language writes.
void ApplyLiteral(const QString& text, ZNumberFormatter& formatter)
{
    int decimals = 0;
    int significant = 0;
    bool inFraction = false;
    bool leading = true;
    bool scientific = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
            scientific = true;
            break;
        }
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit())
            continue;
        if (inFraction)
            ++decimals;
        if (c != QLatin1Char('0'))
            leading = false;
        if (!leading)
            ++significant;
    }
    if (scientific) {
        if (formatter.GetNumericOutputFormatMode() == FixedDecimalsOutput)
            formatter.SetNumericOutputFormatMode(ScientificNotationOutput);
        if (formatter.GetScientificNotationDigitsCount() < significant)
            formatter.SetScientificNotationDigitsCount(significant);
    } else if (formatter.GetNumericOutputFormatMode() == FixedDecimalsOutput
        && formatter.GetFixedPrecision() < decimals) {
        formatter.SetFixedPrecision(decimals);
    }
}

} // namespace ZCalcNodeFormatHintNs

bool ZCalcNodeHelper::RecGetNumberFormatterHint(ASTNode* node, ZNumberFormatter& formatter, bool& moreDigits)
{
    using namespace ZCalcParserLib;
    if (node == nullptr)
        return false;
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
    case kNodeInfinity:
        if (node->right.text == nullptr)
            return false;
        ZCalcNodeFormatHintNs::ApplyLiteral(QString::fromUtf8(node->right.text), formatter);
        return true;
    case kNodeReference: {
        const symbol* sym = node->left.sym;
        if (sym == nullptr || IsMultiValueData(sym->symbolType))
            return false;
        ZNumberFormatter source;
        if (!ZCalcExpressionHelper::GetSourceNumberFormatter(sym->dataSourceId, source))
            return false;
        if (formatter.GetFixedPrecision() < source.GetFixedPrecision())
            formatter.SetFixedPrecision(source.GetFixedPrecision());
        return true;
    }
    case kNodeModelRange: {
        bool hint = false;
        if (ASTNode* bounds = node->left.node) {
            hint = RecGetNumberFormatterHint(bounds->left.node, formatter, moreDigits);
            hint = RecGetNumberFormatterHint(bounds->right.node, formatter, moreDigits) || hint;
        }
        ASTNode* third = node->right.node;
        if (third == nullptr)
            return hint;
        if (third->nodeType == kNodeUnaryPlus || third->nodeType == kNodeNegate)
            return RecGetNumberFormatterHint(third, formatter, moreDigits) || hint;
        double low = 0.0;
        double high = 0.0;
        int count = 0;
        if (!GetModelRangeParameters(node, low, high, count) || count == 0)
            return hint;
        // The step, written with six significant digits, counts as typed.
        ZCalcNodeFormatHintNs::ApplyLiteral(QString::number((high - low) / count, 'g', 6), formatter);
        return true;
    }
    case kNodeDivide:
    case kNodeFunctionCall:
    case kNodeUserFunctionCall:
    case kNodeTransform:
        moreDigits = true;
        break;
    case kNodePower: {
        const ASTNode* exponent = node->right.node;
        if (exponent == nullptr || exponent->evalState != kEvalDone || exponent->value < 1.0)
            moreDigits = true;
        break;
    }
    default:
        break;
    }
    bool hint = false;
    if (UsesLeftNode(node))
        hint = RecGetNumberFormatterHint(node->left.node, formatter, moreDigits);
    if (UsesRightNode(node))
        hint = RecGetNumberFormatterHint(node->right.node, formatter, moreDigits) || hint;
    return hint;
}

bool ZCalcNodeHelper::GetNumberFormatterHint(ASTNode* root, ZNumberFormatter& formatter)
{
    bool moreDigits = false;
    const bool hint = RecGetNumberFormatterHint(root, formatter, moreDigits);
    const bool wholeNumber = root != nullptr && root->evalState == ZCalcParserLib::kEvalDone
        && ZDoubleHelper::IsInteger(root->value, 2.220446049250313e-16);
    if (hint && moreDigits && !wholeNumber && formatter.GetFixedPrecision() <= 2)
        formatter.SetFixedPrecision(3);
    return hint;
}
