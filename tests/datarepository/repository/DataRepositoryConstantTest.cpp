#include "doubles/RepositoryEventLog.h"
#include "doubles/TestRepository.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IExperimentalConstant.h"
#include "datarepository/sources/ZExperimentalConstant.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <gtest/gtest.h>

namespace RepositoryConstantTestNs {

using ConstantType = ZData::ConfiguredSystemConstantType;
using GenericType = ZData::GenericMeasurementType;
using Unit = ZData::UnitType;

constexpr GenericType::Enum kAccelerationGeneric = GenericType::Enum(12);
constexpr GenericType::Enum kSpeedGeneric = GenericType::Enum(9);

// Notes that an object it follows was destroyed (its final deleted event).
class DestructionProbe : public ZEventHandlerHost
{
public:
    explicit DestructionProbe(ZData::IDataSource& source)
    {
        source.DataSourceDeletedEvent.AddDelegate(ZTwoArgDelegate<DestructionProbe, DestructionProbe,
            ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>(this, &DestructionProbe::OnDeleted));
    }
    void OnDeleted(ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs& args)
    {
        if (!args.mRecoverable)
            destroyed = true;
    }
    bool destroyed = false;
};

class RepositoryConstantTest : public ::testing::Test
{
protected:
    TestRepository& Repo() { return mScope.Repository(); }

    // The experimental constants of the list, deleted ones included, in list order.
    QList<ZExperimentalConstant*> Constants()
    {
        QList<ZExperimentalConstant*> constants;
        for (ZDataSource* source : Repo().GetDataSourceList())
            if (auto* constant = dynamic_cast<ZExperimentalConstant*>(source))
                constants.append(constant);
        return constants;
    }
    QStringList ConstantNames()
    {
        QStringList names;
        for (ZExperimentalConstant* constant : Constants())
            names << constant->GetLongName()
                    + (constant->IsDeleted() ? QStringLiteral(" (deleted)") : QString());
        return names;
    }
    void RegisterGravity()
    {
        Repo().RegisterSystemConstant(ConstantType::StandardGravity, QStringLiteral("Standard gravity"),
            QStringLiteral("g"), ZDataValue(9.80665), kAccelerationGeneric, Unit::MetersPerSecondSquared);
    }
    // A user constant of the given configured type, registered.
    ZExperimentalConstant* AddUserConstant(const QString& name, ConstantType::Enum type)
    {
        auto* constant = new ZExperimentalConstant(ExperimentUID(QUuid::createUuid()), true);
        constant->SetConstantType(type);
        EXPECT_FALSE(
            Repo().AddNewSingleValueDataSource(name, constant, ZDataValue(1.0)).GetDataSourceID().isNull());
        return constant;
    }

    RepositoryTestScope mScope { false };
};

TEST_F(RepositoryConstantTest, ResetAddsOneSystemConstantPerRegistrationInOrder)
{
    RegisterGravity();
    Repo().RegisterSystemConstant(ConstantType::BoltzmannConstant, QStringLiteral("Boltzmann constant"),
        QStringLiteral("k"), ZDataValue(1.380649e-23), QStringLiteral("J/K"));
    Repo().RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("Speed of light"), QString(),
        ZDataValue(299792458.0), kSpeedGeneric, Unit::MetersPerSecond);

    Repo().Reset();

    EXPECT_EQ(ConstantNames(),
        QStringList({ QStringLiteral("Standard gravity"), QStringLiteral("Boltzmann constant"),
            QStringLiteral("Speed of light") }));
    const QList<ZExperimentalConstant*> constants = Constants();
    ASSERT_EQ(constants.size(), 3);
    for (ZExperimentalConstant* constant : constants) {
        SCOPED_TRACE(constant->GetLongName().toStdString());
        EXPECT_FALSE(constant->IsUserDefined());
        EXPECT_EQ(constant->GetMeasurementName(), constant->GetLongName());
        EXPECT_EQ(Repo().GetSingleValueDataSource(constant->GetDataSourceEUID()),
            constant->GetISingleValueDataSource());
    }

    ZExperimentalConstant* gravity = constants[0];
    EXPECT_EQ(gravity->GetConstantType(), ConstantType::StandardGravity);
    EXPECT_EQ(gravity->GetSymbolName(), QStringLiteral("g"));
    EXPECT_EQ(gravity->GetGenericMeasurementType(), kAccelerationGeneric);
    EXPECT_EQ(gravity->GetBaseUnit(), Unit::MetersPerSecondSquared);
    EXPECT_EQ(gravity->GetDefaultUnit(), Unit::MetersPerSecondSquared);
    ZDataValue value;
    gravity->GetDataValue(value);
    EXPECT_EQ(value.GetNumber(), 9.80665);

    ZExperimentalConstant* boltzmann = constants[1];
    EXPECT_EQ(boltzmann->GetConstantType(), ConstantType::BoltzmannConstant);
    EXPECT_EQ(boltzmann->GetGenericMeasurementType(), GenericType::Custom);
    EXPECT_EQ(boltzmann->GetDefaultUnitString(), QStringLiteral("J/K"));

    ZExperimentalConstant* light = constants[2];
    EXPECT_TRUE(light->GetSymbolName().isEmpty());
    EXPECT_EQ(light->GetBaseUnit(), Unit::MetersPerSecond);

    // A second reset starts over with one constant per registration.
    Repo().Reset();
    EXPECT_EQ(Constants().size(), 3);
}

TEST_F(RepositoryConstantTest, TypesAlreadyHeldBySystemConstantsAreNotAddedAgain)
{
    RegisterGravity();
    Repo().Reset();
    ASSERT_EQ(Constants().size(), 1);

    // Live.
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(ConstantNames(), QStringList({ QStringLiteral("Standard gravity") }));

    // Deleted, and so recoverable: still holds its kind.
    Repo().RemoveDataSourceFromList(Constants().first()->GetDataSourceEUID(), true);
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(ConstantNames(), QStringList({ QStringLiteral("Standard gravity (deleted)") }));
}

TEST_F(RepositoryConstantTest, UserConstantOfARegisteredTypeDoesNotStopTheSystemOne)
{
    RegisterGravity();
    AddUserConstant(QStringLiteral("My g"), ConstantType::StandardGravity);
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(ConstantNames(), QStringList({ QStringLiteral("My g"), QStringLiteral("Standard gravity") }));
    EXPECT_FALSE(Constants().last()->IsUserDefined());
}

TEST_F(RepositoryConstantTest, TwoMissingRecordsOfOneTypeAreBothAdded)
{
    RegisterGravity();
    Repo().RegisterSystemConstant(ConstantType::StandardGravity, QStringLiteral("g again"), QString(),
        ZDataValue(9.81), kAccelerationGeneric, Unit::MetersPerSecondSquared);
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(
        ConstantNames(), QStringList({ QStringLiteral("Standard gravity"), QStringLiteral("g again") }));
    // Once present, neither is added again.
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(Constants().size(), 2);
}

TEST_F(RepositoryConstantTest, CustomUnitCodeThroughTheFirstFormStillMeansACustomUnit)
{
    Repo().RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("c"), QStringLiteral("c"),
        ZDataValue(299792458.0), kSpeedGeneric, Unit::CustomUnit);
    Repo().AddRegisteredSystemConstants();
    ASSERT_EQ(Constants().size(), 1);
    ZExperimentalConstant* constant = Constants().first();
    EXPECT_EQ(constant->GetGenericMeasurementType(), kSpeedGeneric);
    EXPECT_NE(constant->GetBaseUnit(), Unit::CustomUnit) << "the code is not taken as a base unit";
    EXPECT_TRUE(constant->GetDefaultUnitString().isEmpty());
    // The empty custom unit text is kept, and so saved.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    constant->Save(element);
    EXPECT_TRUE(element.hasAttribute(QStringLiteral("CustomUnitString")));
    EXPECT_TRUE(element.attribute(QStringLiteral("CustomUnitString")).isEmpty());
}

TEST_F(RepositoryConstantTest, RemovingSystemConstantsLeavesTheUsersOnes)
{
    RegisterGravity();
    Repo().RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("Speed of light"), QString(),
        ZDataValue(299792458.0), kSpeedGeneric, Unit::MetersPerSecond);
    Repo().Reset();
    ZExperimentalConstant* kept = AddUserConstant(QStringLiteral("Mine"), ConstantType::None);
    ZExperimentalConstant* keptDeleted
        = AddUserConstant(QStringLiteral("Mine too"), ConstantType::StandardGravity);
    ASSERT_TRUE(Repo().RemoveDataSource(keptDeleted->GetDataSourceEUID(), true));
    Repo().RemoveDataSourceFromList(Constants().at(1)->GetDataSourceEUID(), true);
    ASSERT_EQ(ConstantNames(),
        QStringList({ QStringLiteral("Standard gravity"), QStringLiteral("Speed of light (deleted)"),
            QStringLiteral("Mine"), QStringLiteral("Mine too (deleted)") }));

    Repo().RemoveRegisteredSystemConstants();
    EXPECT_EQ(ConstantNames(), QStringList({ QStringLiteral("Mine"), QStringLiteral("Mine too (deleted)") }));
    EXPECT_EQ(Repo().GetDataSource(kept->GetDataSourceEUID()), kept->GetIDataSource());

    // The next add puts every registration back.
    Repo().AddRegisteredSystemConstants();
    EXPECT_EQ(Constants().size(), 4);
}

TEST_F(RepositoryConstantTest, RemoveDataSourceRefusesASystemConstantAndTakesAUserOne)
{
    RegisterGravity();
    Repo().Reset();
    ZExperimentalConstant* system = Constants().first();
    ZExperimentalConstant* user = AddUserConstant(QStringLiteral("Mine"), ConstantType::None);

    EXPECT_FALSE(Repo().RemoveDataSource(system->GetDataSourceEUID(), true));
    EXPECT_FALSE(Repo().RemoveDataSource(system->GetDataSourceEUID(), false));
    EXPECT_EQ(Repo().GetDataSource(system->GetDataSourceEUID()), system->GetIDataSource());

    EXPECT_TRUE(Repo().RemoveDataSource(user->GetDataSourceEUID(), true));
    EXPECT_EQ(Repo().GetDataSource(user->GetDataSourceEUID()), nullptr);
    EXPECT_EQ(Repo().GetDeletedDataSource(user->GetDataSourceEUID()), user->GetIDataSource());
}

TEST_F(RepositoryConstantTest, AddExperimentalConstantRegistersANamedValuedConstant)
{
    RepositoryEventLog recorder(Repo());
    struct Case
    {
        const char* name;
        bool userConstant;
        const char* unit; // null: the form without a unit
    };
    const Case cases[] = {
        { "Spring constant", true, nullptr },
        { "Table height", false, nullptr },
        { "Mass of cart", true, "kg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        const QString name = QString::fromLatin1(c.name);
        ZData::IRepository& repository = Repo();
        const ZDataToken token = c.unit
            ? repository.AddExperimentalConstant(
                name, ZDataValue(0.5), c.userConstant, QString::fromLatin1(c.unit))
            : repository.AddExperimentalConstant(name, ZDataValue(0.5), c.userConstant);
        ASSERT_FALSE(token.GetDataSourceID().isNull());
        EXPECT_EQ(token.GetDataSourceType(), ZData::DataSourceType::ExperimentalConstant);

        auto* constant = dynamic_cast<ZData::IExperimentalConstant*>(
            Repo().GetSingleValueDataSource(token.GetDataSourceID()));
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->GetLongName(), name);
        EXPECT_EQ(constant->GetMeasurementName(), name);
        EXPECT_EQ(constant->IsUserDefined(), c.userConstant);
        ZDataValue value;
        constant->GetDataValue(value);
        EXPECT_EQ(value.GetNumber(), 0.5);
        if (c.unit) {
            EXPECT_EQ(constant->GetDefaultUnitString(), QString::fromLatin1(c.unit))
                << "the unit is not lost";
        }
        EXPECT_EQ(recorder.Lines(), QStringList({ QStringLiteral("added:") + name }));
        EXPECT_EQ(recorder.Sources().value(0), static_cast<ZData::IDataSource*>(constant));
    }
}

TEST_F(RepositoryConstantTest, SingleValueSourceWithAHeldIdentifierIsDestroyed)
{
    RepositoryEventLog recorder(Repo());
    EXPECT_TRUE(Repo()
                    .AddNewSingleValueDataSource(QStringLiteral("none"), nullptr, ZDataValue(1.0))
                    .GetDataSourceID()
                    .isNull());

    const ExperimentUID id(QUuid::createUuid());
    auto* first = new ZExperimentalConstant(id, true);
    ASSERT_EQ(
        Repo().AddNewSingleValueDataSource(QStringLiteral("first"), first, ZDataValue(1.0)).GetDataSourceID(),
        id);
    recorder.Clear();

    auto* second = new ZExperimentalConstant(id, true);
    DestructionProbe probe(*second);
    const ZDataToken token
        = Repo().AddNewSingleValueDataSource(QStringLiteral("second"), second, ZDataValue(2.0));
    EXPECT_TRUE(token.GetDataSourceID().isNull());
    EXPECT_TRUE(probe.destroyed);
    EXPECT_TRUE(recorder.Lines().isEmpty());
    EXPECT_EQ(ConstantNames(), QStringList({ QStringLiteral("first") }));
}

TEST_F(RepositoryConstantTest, ResetNamesGivesTheFirstRecordsNamesIncludingAnEmptySymbol)
{
    Repo().RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("Speed of light"), QString(),
        ZDataValue(299792458.0), kSpeedGeneric, Unit::MetersPerSecond);
    Repo().RegisterSystemConstant(ConstantType::SpeedOfLight, QStringLiteral("Later"), QStringLiteral("L"),
        ZDataValue(1.0), kSpeedGeneric, Unit::MetersPerSecond);

    ZExperimentalConstant opened(ExperimentUID(QUuid::createUuid()), false);
    opened.SetConstantType(ConstantType::SpeedOfLight);
    opened.SetSymbolName(QStringLiteral("old"));
    Repo().ResetRegisteredSystemConstantNames(&opened);
    EXPECT_EQ(opened.GetLongName(), QStringLiteral("Speed of light"));
    EXPECT_EQ(opened.GetMeasurementName(), QStringLiteral("Speed of light"));
    EXPECT_TRUE(opened.GetSymbolName().isEmpty());

    ZExperimentalConstant unregistered(ExperimentUID(QUuid::createUuid()), false);
    unregistered.SetConstantType(ConstantType::StandardGravity);
    unregistered.SetLongName(QStringLiteral("kept"));
    Repo().ResetRegisteredSystemConstantNames(&unregistered);
    Repo().ResetRegisteredSystemConstantNames(nullptr);
    EXPECT_EQ(unregistered.GetLongName(), QStringLiteral("kept"));
}

} // namespace RepositoryConstantTestNs
