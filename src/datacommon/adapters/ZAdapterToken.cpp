#include "datacommon/adapters/ZAdapterToken.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

namespace ZAdapterTokenNs {

// Codes the adapter kinds take from their tokens: the chain ranks of new
// smoothing (49) and quick-calculation (75) adapters, and fixed numbers for
// the offset and preview adapters.
constexpr int kSmoothRank = 49;
constexpr int kOffsetCode = 300;
constexpr int kQuickCalcRank = 75;
constexpr int kPreviewFixedValueCode = 1;
constexpr int kPreviewFixedLengthCode = 2;
constexpr int kPreviewSlidingWindowCode = 3;
constexpr int kPreviewFixedStringValueCode = 4;

} // namespace ZAdapterTokenNs

const ZAdapterToken ZAdapterToken::EMPTY_TOKEN;

ZAdapterToken::ZAdapterToken() = default;

ZAdapterToken::ZAdapterToken(int operation, ZData::DataAdapterType::Enum type, int code)
    : mOperation(operation)
    , mAdapterType(type)
    , mCode(code)
{ }

ZAdapterToken ZAdapterToken::CreateAdapterRemovalToken(ZData::DataAdapterType::Enum type)
{
    return ZAdapterToken(Operation::Remove, type, 0);
}

ZAdapterToken ZAdapterToken::CreateEditSmoothSpanAdapterToken(int span)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::Smooth, ZAdapterTokenNs::kSmoothRank);
    token.mParameter1 = span;
    return token;
}

ZAdapterToken ZAdapterToken::CreateEditOffsetAdapterToken(double offset)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::Offset, ZAdapterTokenNs::kOffsetCode);
    token.mParameter1 = offset;
    return token;
}

ZAdapterToken ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::Enum type)
{
    ZAdapterToken token(
        Operation::AddOrSet, ZData::DataAdapterType::QuickCalc, ZAdapterTokenNs::kQuickCalcRank);
    token.mParameter1 = static_cast<int>(type);
    return token;
}

ZAdapterToken ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(unsigned int first, unsigned int second)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::PreviewSlidingWindow,
        ZAdapterTokenNs::kPreviewSlidingWindowCode);
    token.mParameter1 = first;
    token.mParameter2 = second;
    return token;
}

ZAdapterToken ZAdapterToken::CreatePreviewFixedValueAdapterToken(
    unsigned int first, unsigned int second, const ZDataValue& value)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::PreviewFixedValue,
        ZAdapterTokenNs::kPreviewFixedValueCode);
    token.mParameter1 = first;
    token.mParameter2 = second;
    token.mParameter3 = value.ToDouble();
    return token;
}

ZAdapterToken ZAdapterToken::CreatePreviewFixedStringValueAdapterToken(
    unsigned int first, unsigned int second, const ZStringValue& value)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::PreviewFixedStringValue,
        ZAdapterTokenNs::kPreviewFixedStringValueCode);
    token.mParameter1 = first;
    token.mParameter2 = second;
    token.mParameter3 = value.GetText();
    return token;
}

ZAdapterToken ZAdapterToken::CreatePreviewFixedLengthAdapterToken(unsigned int count, double length)
{
    ZAdapterToken token(Operation::AddOrSet, ZData::DataAdapterType::PreviewFixedLength,
        ZAdapterTokenNs::kPreviewFixedLengthCode);
    token.mParameter1 = count;
    token.mParameter2 = length;
    return token;
}

ZAdapterToken ZAdapterToken::CreateUndoAdapterToken(const ZAdapterToken& action, const ZAdapterToken& before)
{
    const bool hadAdapter = before.mAdapterType != 0;
    auto beforeWith = [&before](int operation) {
        ZAdapterToken token = before;
        token.mOperation = operation;
        return token;
    };

    switch (action.mOperation) {
    case Operation::Add:
        return hadAdapter ? ZAdapterToken() : CreateAdapterRemovalToken(action.mAdapterType);
    case Operation::Remove:
        return hadAdapter ? beforeWith(Operation::Add) : ZAdapterToken();
    case Operation::SetParameters:
        return hadAdapter ? beforeWith(Operation::SetParameters) : ZAdapterToken();
    case Operation::AddOrSet:
        return hadAdapter ? beforeWith(Operation::SetParameters)
                          : CreateAdapterRemovalToken(action.mAdapterType);
    default:
        return ZAdapterToken();
    }
}
