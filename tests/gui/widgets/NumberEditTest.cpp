#include "doubles/FakeClipboardManager.h"
#include "support/EnglishTexts.h"

#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"
#include "gui/widgets/ZDoubleValidator.h"
#include "gui/widgets/ZLineEdit.h"
#include "gui/widgets/ZNumberEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace NumberEditTestNs {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// English conventions, or a decimal-comma language, for every test.
class NumberEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        UseDecimalPoint(QStringLiteral("."));
    }
    void TearDown() override { UseDecimalPoint(QStringLiteral(".")); }

    static void UseDecimalPoint(const QString& point)
    {
        ZLocaleSettings::sLocaleSettingsInstance.SetApplicationDecimalPoint(point);
        ZNumberFormatter::UpdateCurrentDecimalPoint();
    }
    static QValidator::State Validate(const ZDoubleValidator& validator, QString text)
    {
        int pos = 0;
        return validator.validate(text, pos);
    }
    // What a user ends up with typing text key by key into the field.
    static QString Typed(QLineEdit& edit, const QString& text)
    {
        edit.clear();
        QTest::keyClicks(&edit, text);
        return edit.text();
    }
};

TEST_F(NumberEntry, ValidatorRangesDecideTheStates)
{
    struct Case
    {
        double bottom;
        double top;
        const char* input;
        QValidator::State state;
    };
    const Case cases[] = {
        { 0, 100, "-5", QValidator::Invalid },
        { 0, 100, "", QValidator::Intermediate },
        { 0, 100, "150", QValidator::Invalid },
        { 0, 100, "50", QValidator::Acceptable },
        { 0.5, 2, "0", QValidator::Intermediate },
        { 0.5, 2, "0.", QValidator::Intermediate },
        { 0.5, 2, ".", QValidator::Intermediate },
        { 0.5, 2, "3", QValidator::Invalid },
        { 0.5, 2, "1.5", QValidator::Acceptable },
        { 10, 100, "1", QValidator::Invalid },
        { -10, -1, "+5", QValidator::Invalid },
        { -10, 10, "1E", QValidator::Intermediate },
        { 0, 1e6, "1E-3", QValidator::Acceptable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ZDoubleValidator validator(c.bottom, c.top, -1, nullptr);
        EXPECT_EQ(Validate(validator, QString::fromUtf8(c.input)), c.state);
    }
}

TEST_F(NumberEntry, CharacterCheckRefusesMisplacedSignsPointsAndExponents)
{
    ZDoubleValidator validator(-1e9, 1e9, -1, nullptr);
    QString cleaned;
    for (const char* text : { "1.2.3", "--1", "1-", "1E2E3", "1,5", "1 000" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(validator.ValidateChars(QString::fromUtf8(text), cleaned));
    }
    EXPECT_TRUE(validator.ValidateChars(QStringLiteral("1E-3"), cleaned));
    EXPECT_EQ(Utf8(cleaned), "1E-3");
    // The scientific markers count as the exponent sign.
    EXPECT_TRUE(validator.ValidateChars(QString::fromUtf8("2×10^5"), cleaned));
    EXPECT_EQ(Utf8(cleaned), "2E5");

    validator.mAllowExponent = false;
    EXPECT_FALSE(validator.ValidateChars(QStringLiteral("1E3"), cleaned));
    validator.mSingleLeadingDigit = true;
    EXPECT_TRUE(validator.ValidateChars(QStringLiteral("1.5"), cleaned));
    EXPECT_FALSE(validator.ValidateChars(QStringLiteral("12.5"), cleaned));
}

TEST_F(NumberEntry, DecimalsLimitTheFractionButNotTheExponent)
{
    ZDoubleValidator validator(-1e9, 1e9, 2, nullptr);
    QString cleaned;
    EXPECT_TRUE(validator.ValidateChars(QStringLiteral("1.25"), cleaned));
    EXPECT_FALSE(validator.ValidateChars(QStringLiteral("1.255"), cleaned));
    EXPECT_TRUE(validator.ValidateChars(QStringLiteral("1.25E123"), cleaned));
}

TEST_F(NumberEntry, NativeDigitsReadAsLatinDigits)
{
    ZDoubleValidator validator(0, 100, -1, nullptr);
    // Arabic-Indic four and two.
    const QString native = QString(QChar(0x0664)) + QChar(0x0662);
    QString cleaned;
    EXPECT_TRUE(validator.ValidateChars(native, cleaned));
    EXPECT_EQ(Utf8(cleaned), "42");
    EXPECT_EQ(Validate(validator, native), QValidator::Acceptable);
}

TEST_F(NumberEntry, RightToLeftTextWithoutLatinDigitsTakesTheSignOnlyLast)
{
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    ZDoubleValidator validator(-100, 100, -1, nullptr);
    const QString five(QChar(0x0665));
    QString cleaned;
    EXPECT_TRUE(validator.ValidateChars(five + QStringLiteral("-"), cleaned));
    EXPECT_FALSE(validator.ValidateChars(QStringLiteral("-") + five, cleaned));
    // Latin digits keep the usual order.
    EXPECT_TRUE(validator.ValidateChars(QStringLiteral("-5"), cleaned));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(NumberEntry, DecimalCommaLanguageReadsTheCommaAsThePoint)
{
    UseDecimalPoint(QStringLiteral(","));
    ZDoubleValidator validator(0.5, 2, -1, nullptr);
    EXPECT_EQ(Validate(validator, QStringLiteral("1,5")), QValidator::Acceptable);
    EXPECT_EQ(Validate(validator, QStringLiteral(",")), QValidator::Intermediate);
    EXPECT_EQ(Validate(validator, QStringLiteral("1,5,")), QValidator::Invalid);
    // Out of range: the nearer bound, written with the language's comma.
    QString input = QStringLiteral("2,5");
    validator.fixup(input);
    EXPECT_EQ(Utf8(input), "2");
    input = QStringLiteral("0,1");
    validator.fixup(input);
    EXPECT_EQ(Utf8(input), "0,5");
    input = QStringLiteral(",");
    validator.fixup(input);
    EXPECT_EQ(Utf8(input), "0,5");

    ZNumberEdit edit(ZNumberEdit::StandardDouble, 0, nullptr);
    EXPECT_EQ(Utf8(Typed(edit, QStringLiteral("1,25"))), "1,25");
    EXPECT_DOUBLE_EQ(edit.GetDoubleValue(), 1.25);
    ASSERT_TRUE(edit.SetDoubleValue(2.5));
    EXPECT_EQ(Utf8(edit.text()), "2,5");
    EXPECT_DOUBLE_EQ(edit.GetDoubleValue(), 2.5);
}

TEST_F(NumberEntry, FixupInEnglishWritesTheNearerBound)
{
    ZDoubleValidator validator(0.5, 2, -1, nullptr);
    QString input = QStringLiteral("0");
    validator.fixup(input);
    EXPECT_EQ(Utf8(input), "0.5");
    input = QStringLiteral("abc");
    validator.fixup(input);
    EXPECT_EQ(Utf8(input), "abc");
}

TEST_F(NumberEntry, TypingIntoAFieldKeepsOnlyWhatTheValidatorAllows)
{
    ZNumberEdit edit(ZNumberEdit::StandardDouble, 0, nullptr);
    ASSERT_TRUE(edit.SetNumberRange(0.0, 100.0));
    EXPECT_EQ(Utf8(Typed(edit, QStringLiteral("12.5x"))), "12.5");
    EXPECT_EQ(Utf8(Typed(edit, QStringLiteral("-3"))), "3");
    edit.SetValidatorDecimals(1);
    EXPECT_EQ(Utf8(Typed(edit, QStringLiteral("1.234"))), "1.2");

    ZNumberEdit tens(ZNumberEdit::StandardDouble, 50, nullptr);
    ASSERT_TRUE(tens.SetNumberRange(10.0, 100.0));
    // The first digit alone is below the bottom, so 15 cannot be typed.
    EXPECT_EQ(Utf8(Typed(tens, QStringLiteral("15"))), "");
}

TEST_F(NumberEntry, IntegerRangesChangeTheKindAndClampTheShownValue)
{
    ZNumberEdit edit;
    EXPECT_EQ(edit.GetNumberType(), ZNumberEdit::PositiveInteger);
    EXPECT_EQ(Utf8(edit.text()), "0");
    EXPECT_FALSE(edit.SetNumberRange(5, 5));
    EXPECT_FALSE(edit.SetNumberRange(1.0, 0.5));
    EXPECT_TRUE(edit.SetNumberRange(0, 10));
    EXPECT_EQ(edit.GetNumberType(), ZNumberEdit::NonNegativeInteger);
    EXPECT_TRUE(edit.SetNumberRange(-10, 10));
    EXPECT_EQ(edit.GetNumberType(), ZNumberEdit::AnyInteger);
    ASSERT_TRUE(edit.SetIntegerValue(7));
    ASSERT_TRUE(edit.SetNumberRange(0, 5));
    EXPECT_EQ(Utf8(edit.text()), "5");
    double bottom = 0;
    double top = 0;
    EXPECT_FALSE(edit.GetDoubleRange(bottom, top));
}

TEST_F(NumberEntry, DoubleRangeMovesAnOutsideValueToTheBound)
{
    ZNumberEdit edit(ZNumberEdit::StandardDouble, 50, nullptr);
    EXPECT_FALSE(edit.SetNumberRange(0, 10));
    ASSERT_TRUE(edit.SetNumberRange(0.0, 10.0));
    EXPECT_EQ(Utf8(edit.text()), "10");
    int bottom = 0;
    int top = 0;
    EXPECT_FALSE(edit.GetIntegerRange(bottom, top));
}

TEST_F(NumberEntry, RangeRailClampsValuesSetFromCode)
{
    ZNumberEdit integers(ZNumberEdit::NonNegativeInteger, 3, nullptr);
    ASSERT_TRUE(integers.SetNumberRange(0, 10));
    ZNumberEdit doubles(ZNumberEdit::StandardDouble, 3, nullptr);
    ASSERT_TRUE(doubles.SetNumberRange(0.0, 10.0));

    EXPECT_FALSE(integers.SetIntegerValue(12));
    EXPECT_FALSE(doubles.SetDoubleValue(12.0));
    EXPECT_EQ(Utf8(integers.text()), "3");
    EXPECT_EQ(Utf8(doubles.text()), "3");

    integers.mRangeRail = true;
    doubles.mRangeRail = true;
    EXPECT_TRUE(integers.SetIntegerValue(12));
    EXPECT_EQ(Utf8(integers.text()), "10");
    EXPECT_FALSE(doubles.SetDoubleValue(12.0));
    EXPECT_EQ(Utf8(doubles.text()), "10");
    EXPECT_EQ(integers.GetIntegerValue(), 10);
}

TEST_F(NumberEntry, LineEditAcceptsRevertsAndClaimsKeys)
{
    QWidget window;
    auto* edit = new ZLineEdit(QStringLiteral("start"), &window);
    window.show();
    QSignalSpy accepted(edit, &ZLineEdit::EditAccepted);
    QSignalSpy entered(edit, &ZLineEdit::EnterPressed);
    QSignalSpy escaped(edit, &ZLineEdit::EscapePressed);
    qRegisterMetaType<Qt::Key>("Qt::Key");
    QSignalSpy special(edit, &ZLineEdit::specialKeyPressed);
    QSignalSpy undoRedo(edit, &ZLineEdit::invokedUndoRedo);

    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &focusIn);
    QTest::keyClicks(edit, QStringLiteral("X"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(Utf8(edit->text()), "start");
    EXPECT_EQ(escaped.count(), 1);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
    QTest::keyClicks(edit, QStringLiteral("Y"));
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(Utf8(edit->text()), "startY");

    edit->AddSpecialKey(Qt::Key_F5);
    edit->AddSpecialKey(Qt::Key_F5);
    EXPECT_EQ(edit->mSpecialKeys.size(), 1);
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(special.count(), 1);
    EXPECT_EQ(Utf8(edit->text()), "startY");

    edit->TrapUndoRedo(true);
    QTest::keySequence(edit, QKeySequence::Undo);
    QTest::keySequence(edit, QKeySequence::Redo);
    EXPECT_EQ(Utf8(edit->text()), "startY");
    ASSERT_EQ(undoRedo.count(), 2);
    EXPECT_TRUE(undoRedo.at(0).at(0).toBool());
    EXPECT_FALSE(undoRedo.at(1).at(0).toBool());
}

TEST_F(NumberEntry, LineEditRegistersWithTheClipboardManagerWhileFocused)
{
    FakeClipboardManager manager;
    ZLineEdit edit(QStringLiteral("abc"), nullptr);
    edit.setReadOnly(true);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    EXPECT_EQ(manager.mTarget, &edit);
    EXPECT_EQ(manager.mFormats, QStringList { QStringLiteral("text/plain") });
    EXPECT_TRUE(manager.mCutSlot.isEmpty());
    EXPECT_FALSE(manager.mCopySlot.isEmpty());

    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&edit, &popupOut);
    EXPECT_EQ(manager.mClearCount, 0);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(manager.mClearCount, 1);
}

} // namespace NumberEditTestNs
