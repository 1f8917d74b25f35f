#include "datacommon/adapters/ZAdapterToken.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>

namespace AdapterTokenTestNs {

using Type = ZData::DataAdapterType;
using Op = ZAdapterToken::Operation;

void ExpectToken(const ZAdapterToken& token, int operation, int type, int code, const QVariant& p1,
    const QVariant& p2, const QVariant& p3)
{
    EXPECT_EQ(token.GetOperation(), operation);
    EXPECT_EQ(static_cast<int>(token.GetAdapterType()), type);
    EXPECT_EQ(token.GetCode(), code);
    // Same type and value: an adapter reads the parameters back by their type.
    EXPECT_EQ(token.GetParameter1().userType(), p1.userType());
    EXPECT_EQ(token.GetParameter1(), p1);
    EXPECT_EQ(token.GetParameter2().userType(), p2.userType());
    EXPECT_EQ(token.GetParameter2(), p2);
    EXPECT_EQ(token.GetParameter3().isValid(), p3.isValid());
    EXPECT_EQ(token.GetParameter3().userType(), p3.userType());
    EXPECT_EQ(token.GetParameter3(), p3);
}

void ExpectEmptyToken(const ZAdapterToken& token)
{
    ExpectToken(token, 0, 0, 0, QVariant(0.0), QVariant(0.0), QVariant());
}

TEST(AdapterTokenTest, DefaultAndEmptyToken)
{
    ExpectEmptyToken(ZAdapterToken());
    ExpectEmptyToken(ZAdapterToken::EMPTY_TOKEN);
}

TEST(AdapterTokenTest, Factories)
{
    struct Case
    {
        const char* name;
        ZAdapterToken token;
        int operation, type, code;
        QVariant p1, p2, p3;
    };
    ZDataValue imaginary(2.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    const Case cases[] = {
        { "removal", ZAdapterToken::CreateAdapterRemovalToken(Type::Offset), 2, 1007, 0, 0.0, 0.0,
            QVariant() },
        { "smooth span", ZAdapterToken::CreateEditSmoothSpanAdapterToken(7), 4, 1010, 49, 7, 0.0,
            QVariant() },
        { "offset", ZAdapterToken::CreateEditOffsetAdapterToken(-1.5), 4, 1007, 300, -1.5, 0.0, QVariant() },
        { "quick calc", ZAdapterToken::CreateQuickCalcAdapterToken(ZData::QuickCalcType::NaturalLog), 4, 1006,
            75, 7, 0.0, QVariant() },
        { "sliding window", ZAdapterToken::CreatePreviewSlidingWindowAdapterToken(5u, 9u), 4, 1015, 3, 5u, 9u,
            QVariant() },
        { "fixed value",
            ZAdapterToken::CreatePreviewFixedValueAdapterToken(1u, 2u, ZDataValue(ZDataValue::Selected, 3.5)),
            4, 1013, 1, 1u, 2u, 3.5 },
        { "fixed text",
            ZAdapterToken::CreatePreviewFixedStringValueAdapterToken(
                3u, 4u, ZStringValue(QStringLiteral("x"))),
            4, 1016, 4, 3u, 4u, QStringLiteral("x") },
        { "fixed length", ZAdapterToken::CreatePreviewFixedLengthAdapterToken(10u, 0.25), 4, 1014, 2, 10u,
            0.25, QVariant() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectToken(c.token, c.operation, c.type, c.code, c.p1, c.p2, c.p3);
    }

    // An imaginary value has no real number to preview.
    const ZAdapterToken fromImaginary = ZAdapterToken::CreatePreviewFixedValueAdapterToken(1u, 2u, imaginary);
    EXPECT_EQ(fromImaginary.GetParameter3().userType(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(fromImaginary.GetParameter3().toDouble()));
}

TEST(AdapterTokenTest, UndoTokens)
{
    ZAdapterToken oldSmoothing = ZAdapterToken::CreateEditSmoothSpanAdapterToken(5);
    oldSmoothing.SetOperation(Op::None);
    oldSmoothing.SetCode(12);
    ZAdapterToken oldOffset = ZAdapterToken::CreateEditOffsetAdapterToken(2.5);
    oldOffset.SetParameter3(QStringLiteral("kept"));
    const ZAdapterToken none;

    struct Case
    {
        const char* name;
        ZAdapterToken action, before;
        // Expected: empty, a removal of the action's type, or before with this operation.
        enum { Empty, Removal, Before } kind;
        int operation;
    };
    ZAdapterToken addSmoothing = ZAdapterToken::CreateEditSmoothSpanAdapterToken(7);
    addSmoothing.SetOperation(Op::Add);
    ZAdapterToken setSmoothing = addSmoothing;
    setSmoothing.SetOperation(Op::SetParameters);
    ZAdapterToken unknown = addSmoothing;
    unknown.SetOperation(9);
    const Case cases[] = {
        { "add, none before", addSmoothing, none, Case::Removal, 2 },
        { "add, one before", addSmoothing, oldSmoothing, Case::Empty, 0 },
        { "remove, one before", ZAdapterToken::CreateAdapterRemovalToken(Type::Offset), oldOffset,
            Case::Before, 1 },
        { "remove, none before", ZAdapterToken::CreateAdapterRemovalToken(Type::Offset), none, Case::Empty,
            0 },
        { "set, one before", setSmoothing, oldSmoothing, Case::Before, 3 },
        { "set, none before", setSmoothing, none, Case::Empty, 0 },
        { "span 7 over span 5", ZAdapterToken::CreateEditSmoothSpanAdapterToken(7), oldSmoothing,
            Case::Before, 3 },
        { "add or set, none before", ZAdapterToken::CreateEditSmoothSpanAdapterToken(7), none, Case::Removal,
            2 },
        { "unknown operation", unknown, oldSmoothing, Case::Empty, 0 },
        { "empty action", none, oldSmoothing, Case::Empty, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZAdapterToken undo = ZAdapterToken::CreateUndoAdapterToken(c.action, c.before);
        switch (c.kind) {
        case Case::Empty:
            ExpectEmptyToken(undo);
            break;
        case Case::Removal:
            ExpectToken(undo, 2, c.action.GetAdapterType(), 0, 0.0, 0.0, QVariant());
            break;
        case Case::Before:
            ExpectToken(undo, c.operation, c.before.GetAdapterType(), c.before.GetCode(),
                c.before.GetParameter1(), c.before.GetParameter2(), c.before.GetParameter3());
            break;
        }
    }
}

} // namespace AdapterTokenTestNs
