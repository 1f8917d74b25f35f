// The calculations of an experiment file over arbitrary input: the input is
// read as XML and, when it is, opened as the calculator scope's "Container"
// element; what opened is saved and opened again. Every name is resolved in
// a parser with its container manager and no repository.
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QDomDocument input;
    if (!input.setContent(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        return 0;
    ZCalcFunctionInfo functionInfo;
    ZCalcParser parser;
    parser.SetFunctionInfo(&functionInfo);
    if (!parser.AddStandardFunctions())
        std::abort();
    ZCalcContainerManager* manager = parser.PrepareContainerManager();
    manager->CreateCalculationContainer(ZCalcParserLib::kScopeGlobal, false);
    ZCalcScopeContainer* scope = manager->CreateCalculationContainer(ZCalcParserLib::kScopeCalculator, false);
    parser.SetCurrentScope(ZCalcParserLib::kScopeCalculator);
    parser.SetAllowData(true);

    QDomElement element = input.documentElement();
    scope->Open(element);
    QDomDocument output;
    QDomElement saved = output.createElement(QStringLiteral("Container"));
    output.appendChild(saved);
    scope->Save(saved);
    scope->FreeScopedResources(false);
    scope->Open(saved);

    manager->FreeCalculationContainer(ZCalcParserLib::kScopeCalculator);
    manager->FreeCalculationContainer(ZCalcParserLib::kScopeGlobal);
    return 0;
}
