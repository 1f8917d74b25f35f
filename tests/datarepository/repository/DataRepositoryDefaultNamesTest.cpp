#include "datarepository/doubles/TestRepository.h"

#include "datarepository/api/IRepository.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/sources/ZFrequencyMeasurement.h"
#include "datarepository/sources/ZModelRangeMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace RepositoryDefaultNamesTestNs {

// Each forwarding setter of the repository's interface lands in the
// class-wide default of one source class, and in no other.
TEST(RepositoryDefaultNames, EachSetterReachesItsOwnClassWideDefault)
{
    RepositoryTestScope scope;
    ZData::IRepository* repository = ZData::Repository();
    ASSERT_NE(repository, nullptr);

    struct Case
    {
        const char* name;
        void (ZData::IRepository::*setter)(const QString&);
        std::function<QString()> read;
        std::function<void(const QString&)> restore;
    };
    const Case cases[] = {
        { "auto data set", &ZData::IRepository::SetAutoDataSetName,
            [] { return ZTimeMeasurement::sAutoSetName; }, &ZTimeMeasurement::SetAutoTimeName },
        { "run format", &ZData::IRepository::SetDefaultRunFormatString,
            [] { return ZUserEnteredDataMeasurement::sDefaultRunFormatString; },
            &ZUserEnteredDataMeasurement::SetDefaultRunFormatString },
        { "time long", &ZData::IRepository::SetTimeDefaultLongName,
            [] { return ZTimeMeasurement::sDefaultLongName; }, &ZTimeMeasurement::SetDefaultLongName },
        { "time short", &ZData::IRepository::SetTimeDefaultShortName,
            [] { return ZTimeMeasurement::sDefaultShortName; }, &ZTimeMeasurement::SetDefaultShortName },
        { "time measurement", &ZData::IRepository::SetTimeDefaultMeasurementName,
            [] { return ZTimeMeasurement::sDefaultMeasurementName; },
            &ZTimeMeasurement::SetDefaultMeasurementName },
        { "time generic", &ZData::IRepository::SetTimeDefaultGenericName,
            [] { return ZTimeMeasurement::sDefaultGenericName; }, &ZTimeMeasurement::SetDefaultGenericName },
        { "time symbol", &ZData::IRepository::SetTimeDefaultSymbolName,
            [] { return ZTimeMeasurement::sDefaultSymbolName; }, &ZTimeMeasurement::SetDefaultSymbolName },
        { "frequency", &ZData::IRepository::SetFrequencyDefaultName, &ZFrequencyMeasurement::GetDefaultName,
            &ZFrequencyMeasurement::SetDefaultName },
        { "range data set", &ZData::IRepository::SetCalculationRangeDataSetDefaultName,
            &ZModelRangeMeasurement::GetRangeDataSetDefaultName,
            &ZModelRangeMeasurement::SetRangeDataSetDefaultName },
        { "calculation model set", &ZData::IRepository::SetCalculationModelDataSetDefaultName,
            &ZCalculationMeasurement::GetModelDataSetDefaultName,
            &ZCalculationMeasurement::SetModelDataSetDefaultName },
        { "calculation single set", &ZData::IRepository::SetCalculationSetDataSetDefaultName,
            &ZCalculationMeasurement::GetSetDataSetDefaultName,
            &ZCalculationMeasurement::SetSetDataSetDefaultName },
    };

    QVector<QString> previous;
    for (const Case& c : cases)
        previous.append(c.read());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("name %1").arg(i);
        (repository->*c.setter)(text);
        EXPECT_EQ(c.read(), text);
        // The others still hold what they held.
        for (int other = 0; other < int(std::size(cases)); ++other) {
            if (other != i) {
                EXPECT_EQ(cases[other].read(), previous.at(other)) << cases[other].name;
            }
        }
        c.restore(previous.at(i));
    }
}

TEST(RepositoryDefaultNames, PlaceholdersHoldUntilTheApplicationSetsTexts)
{
    EXPECT_EQ(ZFrequencyMeasurement::GetDefaultName(), QStringLiteral("!Frequency!"));
    EXPECT_EQ(ZTimeMeasurement::sDefaultLongName, QStringLiteral("!Time!"));
}

} // namespace RepositoryDefaultNamesTestNs
