#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <gtest/gtest.h>

namespace RepositorySystemConstantTestNs {

using Record = ZDataRepository::RegisteredSystemConstant;
using ConstantType = ZData::ConfiguredSystemConstantType;
using GenericType = ZData::GenericMeasurementType;
using Unit = ZData::UnitType;

// An arbitrary generic type code for acceleration, as the application would pass it.
constexpr GenericType::Enum kAccelerationGeneric = GenericType::Enum(12);

void ExpectRecord(const Record& record, ConstantType::Enum type, const QString& name, const QString& symbol,
    double value, Unit::Enum unit, GenericType::Enum generic, const QString& customUnit)
{
    EXPECT_EQ(record.type, type);
    EXPECT_EQ(record.name, name);
    EXPECT_EQ(record.symbol, symbol);
    EXPECT_DOUBLE_EQ(record.value.GetNumber(), value);
    EXPECT_FALSE(record.value.IsEmpty());
    EXPECT_EQ(record.unitType, unit);
    EXPECT_EQ(record.genericType, generic);
    EXPECT_EQ(record.customUnit, customUnit);
}

TEST(RepositorySystemConstantTest, AFreshRepositoryHoldsNoRegistrations)
{
    ZDataRepository repository;
    EXPECT_TRUE(repository.GetRegisteredSystemConstants().isEmpty());
}

TEST(RepositorySystemConstantTest, BothFormsAppendTheirRecordsInRegistrationOrder)
{
    ZDataRepository repository;
    repository.RegisterSystemConstant(ConstantType::StandardGravity, QStringLiteral("Standard gravity"),
        QStringLiteral("g"), ZDataValue(9.80665), kAccelerationGeneric, Unit::MetersPerSecondSquared);
    repository.RegisterSystemConstant(ConstantType::BoltzmannConstant, QStringLiteral("Boltzmann constant"),
        QStringLiteral("k"), ZDataValue(1.380649e-23), QStringLiteral("J/K"));
    // The symbol may be empty.
    repository.RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("Speed of light"), QString(),
        ZDataValue(299792458.0), GenericType::Enum(9), Unit::MetersPerSecond);

    const QList<Record>& records = repository.GetRegisteredSystemConstants();
    ASSERT_EQ(records.size(), 3);
    ExpectRecord(records[0], ConstantType::StandardGravity, QStringLiteral("Standard gravity"),
        QStringLiteral("g"), 9.80665, Unit::MetersPerSecondSquared, kAccelerationGeneric, QString());
    // The custom-unit form: custom unit type and the custom generic type.
    ExpectRecord(records[1], ConstantType::BoltzmannConstant, QStringLiteral("Boltzmann constant"),
        QStringLiteral("k"), 1.380649e-23, Unit::CustomUnit, GenericType::Custom, QStringLiteral("J/K"));
    EXPECT_EQ(int(records[1].unitType), 0x8000);
    EXPECT_EQ(int(records[1].genericType), 1000);
    ExpectRecord(records[2], ConstantType::SpeedOfLight, QStringLiteral("Speed of light"), QString(),
        299792458.0, Unit::MetersPerSecond, GenericType::Enum(9), QString());
}

TEST(RepositorySystemConstantTest, DuplicatesAreKeptAsRegistered)
{
    ZDataRepository repository;
    repository.RegisterSystemConstant(ConstantType::PlanckConstant, QStringLiteral("Planck constant"),
        QStringLiteral("h"), ZDataValue(6.62607015e-34), QStringLiteral("J s"));
    repository.RegisterSystemConstant(ConstantType::PlanckConstant, QStringLiteral("Planck constant"),
        QStringLiteral("h"), ZDataValue(6.62607015e-34), QStringLiteral("J s"));
    // Same type again with other texts: still a record of its own.
    repository.RegisterSystemConstant(ConstantType::PlanckConstant, QStringLiteral("Planck"),
        QStringLiteral("hP"), ZDataValue(6.6e-34), GenericType::Unknown, Unit::NoUnit);

    const QList<Record>& records = repository.GetRegisteredSystemConstants();
    ASSERT_EQ(records.size(), 3);
    ExpectRecord(records[0], ConstantType::PlanckConstant, QStringLiteral("Planck constant"),
        QStringLiteral("h"), 6.62607015e-34, Unit::CustomUnit, GenericType::Custom, QStringLiteral("J s"));
    ExpectRecord(records[1], ConstantType::PlanckConstant, QStringLiteral("Planck constant"),
        QStringLiteral("h"), 6.62607015e-34, Unit::CustomUnit, GenericType::Custom, QStringLiteral("J s"));
    ExpectRecord(records[2], ConstantType::PlanckConstant, QStringLiteral("Planck"), QStringLiteral("hP"),
        6.6e-34, Unit::NoUnit, GenericType::Unknown, QString());
}

TEST(RepositorySystemConstantTest, CustomUnitTypeThroughTheFirstFormIsKeptAsGiven)
{
    ZDataRepository repository;
    repository.RegisterSystemConstant(ConstantType::ElementaryCharge, QStringLiteral("Elementary charge"),
        QStringLiteral("e"), ZDataValue(1.602176634e-19), kAccelerationGeneric, Unit::CustomUnit);

    const QList<Record>& records = repository.GetRegisteredSystemConstants();
    ASSERT_EQ(records.size(), 1);
    // The unit type marks a custom unit; the text stays empty and the generic type as passed.
    ExpectRecord(records[0], ConstantType::ElementaryCharge, QStringLiteral("Elementary charge"),
        QStringLiteral("e"), 1.602176634e-19, Unit::CustomUnit, kAccelerationGeneric, QString());
}

} // namespace RepositorySystemConstantTestNs
