#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/api/CalcExpressionEnumerations.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace ZCalcParserLib {

// What an importer of another experiment-file format knows about the data
// sources that exist only in the file it converts. The calculator asks the
// registered ones, in registration order, where the repository does not hold
// a source yet, and takes the first that answers true. An importer registers
// itself for the length of the import (the calculation manager forwards its
// own registration here).
class IImportRepository
{
public:
    // A function name of the other format and the built-in function it means.
    struct FunctionAlias
    {
        QString name;
        FuncType function = kFuncNone;
        uint16_t languageId = 0;
    };

    virtual ~IImportRepository() = default;

    virtual bool GetDataSourceType(const ExperimentUID& source, ZData::DataSourceType::Enum& type) const = 0;
    virtual bool GetUnitIDFromName(
        const ExperimentUID& source, const QString& unitName, ZData::UnitType::Enum& unit) const = 0;
    virtual bool GetDataSetIDFromName(
        const ExperimentUID& source, const QString& runName, ExperimentUID& dataSet) const = 0;
    virtual bool GetDataSetGroupNumberFromID(const ExperimentUID& source, const ExperimentUID& dataSet,
        ZData::DataParameter::DataGroup::Enum& group, unsigned int& number) const = 0;
    virtual bool GetDataSetIDFromGroupInfo(const ExperimentUID& source,
        ZData::DataParameter::DataGroup::Enum group, unsigned int number, ExperimentUID& dataSet) const = 0;
    virtual bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) const = 0;
    virtual bool GetFunctionAliases(QList<FunctionAlias>& aliases) const = 0;
    virtual bool GetDelayComputation(const ExperimentUID& source) const = 0;

    // The registered import repositories in registration order; registering
    // one twice changes nothing. Main thread only.
    static void Register(IImportRepository* repository)
    {
        if (repository != nullptr && !sRegistered.contains(repository))
            sRegistered.append(repository);
    }
    static void Unregister(IImportRepository* repository) { sRegistered.removeAll(repository); }
    static const QList<IImportRepository*>& GetImportRepositories() { return sRegistered; }

private:
    static inline QList<IImportRepository*> sRegistered;
};

} // namespace ZCalcParserLib
