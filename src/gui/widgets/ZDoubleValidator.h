#pragma once

#include <QDoubleValidator>
#include <QString>

// A double validator that follows the interface language's number
// conventions (its signs, decimal point, exponent forms and native digits)
// instead of Qt's locale: every numeric field of the application uses it.
// Bottom, top and decimals are the base class's; the notation is stored but
// does not change what is accepted.
class ZDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit ZDoubleValidator(QObject* parent);
    ZDoubleValidator(double bottom, double top, int decimals, QObject* parent);

    QValidator::State validate(QString& input, int& pos) const override;
    // Replaces a number outside the range with the nearer bound, and a lone
    // decimal point with the bottom.
    void fixup(QString& input) const override;

    // Checks the input token by token; cleaned receives the accepted tokens
    // in normal form (Latin digits, the application decimal point). True
    // when the whole input was accepted.
    bool ValidateChars(const QString& input, QString& cleaned) const;
    // Takes the next token off the front of rest and returns it in normal
    // form; empty when no token matches (nothing is taken off then).
    QString DigittoLatin1(QString& rest) const;
    // Whether rest starts with token (taken off), or rest is a beginning of
    // token (all of rest taken off: a sign only partly typed).
    static bool IsPartialOrComplete(QString& rest, const QString& token);

    // The application decimal point ("." before a language is chosen).
    static QString ApplicationDecimalPoint();

    bool mAllowExponent = true;
    bool mSingleLeadingDigit = false;
};
