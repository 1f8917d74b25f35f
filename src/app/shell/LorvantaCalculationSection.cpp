#include "app/shell/LorvantaCalculationSection.h"

#include "calculator/parser/ICalculationManager.h"

#include <QDomElement>

LorvantaCalculationSection::LorvantaCalculationSection()
{
    ZCalcParserLib::StartCalculationManager();
    IExperimentFileSection::SetOwner(IExperimentFileSection::CalculationManager, this);
}

LorvantaCalculationSection::~LorvantaCalculationSection()
{
    if (IExperimentFileSection::Owner(IExperimentFileSection::CalculationManager) == this)
        IExperimentFileSection::SetOwner(IExperimentFileSection::CalculationManager, nullptr);
    ZCalcParserLib::StopCalculationManager();
}

void LorvantaCalculationSection::Save(QDomElement& element)
{
    if (ZCalcParserLib::ICalculationManager* manager = ZCalcParserLib::CalculationManager())
        manager->Save(element);
}

void LorvantaCalculationSection::Open(QDomElement& element)
{
    if (ZCalcParserLib::ICalculationManager* manager = ZCalcParserLib::CalculationManager())
        manager->Open(element);
}

void LorvantaCalculationSection::ResetForNewExperiment()
{
    if (ZCalcParserLib::ICalculationManager* manager = ZCalcParserLib::CalculationManager())
        manager->Reset();
}
