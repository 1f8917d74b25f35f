#pragma once

#include "doubles/FakeCalcEnvironment.h"
#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcStringGenerator.h"

#include <gtest/gtest.h>

#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

namespace LvTest {

// A parser driver reading in the calculator scope, with the standard
// functions, a repository of a few measurements and constants, and the
// repository side of the writers; helpers write the staged tree back.
class CalcParseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(ZCalcParserLib::kScopeCalculator);

        auto& temperature = lookup.AddMeasurement("Temperature");
        temperature.units = { { "K", 8 } };
        temperature.runs["Run 2"] = run2;
        temperature.groups[run2] = { 1, 2 };
        temperatureSymbol = temperature.sym;
        FakeCalcEnvironment::Source& source = environment.sources[temperature.sym->dataSourceId];
        source.units[8] = QStringLiteral("K");
        source.runs[{ 1, 2 }] = QStringLiteral("Run 2");

        auto& position = lookup.AddMeasurement("Position");
        position.sym->symbolType = ZCalcParserLib::kSymbolUserEntered;
        positionSymbol = position.sym;
        environment.sources[position.sym->dataSourceId];
        lookup.AddConstant("g0", 9.81);
    }

    // Parses and stages the text; the staged root (owned by the parser).
    ASTNode* Parse(const char* text)
    {
        parser.ParseFromString(text, false);
        return parser.GetStagedRoot();
    }
    // Parses the text; a copy of the staged tree whose whole-data-set calls
    // are plain calls again (the staging binds them), owned by the fixture.
    ASTNode* ParseCalls(const char* text)
    {
        ASTNode* copy = ZCalcNodeHelper::CloneCalcNode(Parse(text));
        if (copy)
            copies.emplace_back(copy, [](ASTNode* node) { ZCalcNodeHelper::DestroyCalcNode(node, true); });
        return copy;
    }
    ZCalcParserLib::ExpressionValidity Validity() const
    {
        return parser.GetStagedExpressionResultInfo().validity;
    }

    QString Infix(bool markup = false)
    {
        ZCalcParserLib::ExpressionConfigurationInfo config;
        parser.GetExpressionConfiguration(config);
        const ZCalcParserLib::ExpressionResultInfo info = parser.GetStagedExpressionResultInfo();
        ZCalcStringGenerator generator(config, parser.GetStagedRoot(), &info, markup);
        generator.directionMarkers = false;
        QString text;
        generator.GenerateInfixString(text);
        return text;
    }
    // The MathML between the opening math and white style and their closings.
    QString MathML(bool plain = false)
    {
        QString text;
        parser.GenerateMMLString(text, false, false, plain);
        const QString open = QStringLiteral("<math><mstyle color=\"white\">");
        const QString close = QStringLiteral("</mstyle></math>");
        if (!plain && text.startsWith(open) && text.endsWith(close))
            return text.mid(open.size(), text.size() - open.size() - close.size());
        return text;
    }

    std::vector<std::unique_ptr<ASTNode, void (*)(ASTNode*)>> copies;
    ZCalcFunctionInfo functionInfo;
    FakeCalcSymbolLookup lookup;
    FakeCalcEnvironment environment;
    ZCalcParser parser;
    ExperimentUID run2 { QUuid::createUuid() };
    symbol* temperatureSymbol = nullptr;
    symbol* positionSymbol = nullptr;
};

} // namespace LvTest
