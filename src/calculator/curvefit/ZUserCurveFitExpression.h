#pragma once

#include "calculator/api/IUserCurveFitExpression.h"
#include "calculator/api/IUserCurveFitExpressionAccess.h"

#include <QList>

class ZCalcParser;
class ZCalcScopeContainer;
struct symbol;

// A fit model the user writes in the calculator language, such as
// A*exp(-B*x)+C. The model lives in a private scratch scope: one of its
// names takes x, every other name (except the constants pi and e) is a fit
// parameter whose value the fit hands in by its position. The calculation
// manager makes and releases these objects; the curve-fit engine evaluates
// them on its worker thread, and nothing edits a model while a fit runs.
class ZUserCurveFitExpression : public ZCalculationSupport::IUserCurveFitExpression,
                                public ZCalcParserLib::IUserCurveFitExpressionAccess
{
public:
    // The parser reads every model text (not owned; it must outlive this
    // object).
    explicit ZUserCurveFitExpression(ZCalcParser* parser);
    // Deletes the private scope, its model and its names.
    ~ZUserCurveFitExpression() override;

    // ---- IUserCurveFitExpression ----
    int QueryVariableCount(bool includeIndependent) const override;
    bool EvaluateExpression(double x, const QVector<ZData::CurveFit::Params>& params, double& y) override;

    // ---- IUserCurveFitExpressionAccess ----
    bool ParseExpression(const QString& text) override;
    QString GetExpression(bool markup) override;
    QString GetExpressionFormatString() override;
    ZCalcParserLib::ExpressionValidity GetExpressionValidity(QChar& bad) override;
    int GetVariableCount(bool includeIndependent) const override;
    bool GetVariableNames(bool includeIndependent, QStringList& names) const override;
    int IdentifyIndependentVariable(const QString& name) override;
    int ReplaceIndependentVariable(const QString& oldName, const QString& newName) override;

    int IdentifyIndependentVariable(int position);
    bool PrepareScopeContainer();
    void OrganizeParameters();
    symbol* GetVariableSymbol(const QString& name);
    // Each successful evaluation writes a debug line when set.
    void SetDiagnostics(bool on) { mDiagnostics = on; }

private:
    bool mDiagnostics = false;
    int mExpressionIndex = -1;
    symbol* mIndependentVariable = nullptr; // not owned
    ZCalcScopeContainer* mScopeContainer = nullptr; // owned
    QList<symbol*> mVariables; // not owned
    ZCalcParser* mParser; // not owned
};
