#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"
#include "doubles/RepositorySources.h"
#include "doubles/TestRepository.h"
#include "support/EnglishTexts.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>

namespace ZSnapshotMeasurementTestNs {

using Kind = ZData::MeasurementSnapshotType;
using Group = ZData::DataParameter::DataGroup;
using IndependentType = ZData::IndependentVariableType::Enum;

// Writes the snapshot measurement's qualifier and name events, in order.
void WatchNames(LvTest::ZEventJournal<QString>& events, ZData::IDataSource& source)
{
    events.Watch(source.QualifierNameChangedEvent, [](ZData::IDataSource& sender) {
        return QStringLiteral("qualifier:%1").arg(sender.GetQualifiedLongName());
    });
    events.Watch(source.NameChangedEvent, [](ZData::IDataSource&, ZData::ZNameChangedEventArgs& args) {
        return QStringLiteral("name %1:%2->%3").arg(args.mKind).arg(args.mPrevious, args.mNew);
    });
}

class ZSnapshotMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        mBase = new TestSensorMeasurementSource();
        ASSERT_TRUE(mScope.Repository().Install(mBase));
        // After installing: the repository decides whether a lone sensor
        // shows its channel.
        mBase->mQualifier = QStringLiteral("Ch 1");
        mBase->mShowQualifier = true;
        mBase->mShowSymbolQualifier = false;
    }

    // A snapshot measurement named like a histogram's bins.
    std::unique_ptr<ZSnapshotMeasurement> NewSnapshot(Kind::Enum kind)
    {
        auto snapshot = std::make_unique<ZSnapshotMeasurement>(ExperimentUID(QUuid::createUuid()),
            ZData::GenericMeasurementType::Enum(5), mBase->GetDataSourceEUID(), kind);
        snapshot->SetLongName(QStringLiteral("Bins"));
        snapshot->SetShortName(QStringLiteral("Bn"));
        snapshot->SetSymbolName(QStringLiteral("b"));
        // Naming lets the repository decide again whether the base shows its
        // channel; here it does, and the snapshot follows.
        mBase->SetShowDataSourceNameQualifier(true);
        return snapshot;
    }

    // A new set holding the dependent values at rows 0, 1, 2 ...
    static ExperimentUID AddFilledSet(ZSnapshotMeasurement& snapshot, const QString& name,
        unsigned int number, const QVector<double>& values)
    {
        ExperimentUID id = ZData::NullSetID;
        snapshot.CreateDataSet(name, id, number);
        ZData::IDataEdit* edit = snapshot.GetDataEdit(id);
        EXPECT_NE(edit, nullptr);
        for (int row = 0; edit && row < values.size(); ++row)
            EXPECT_EQ(edit->AppendDataValue(ZDataValue(double(row)), ZDataValue(values.at(row))),
                ZData::DataError::NoError);
        return id;
    }

    static QVector<double> Values(ZDataSet* set)
    {
        QVector<double> values;
        for (unsigned int row = 0; set && row < set->GetDataSize(); ++row) {
            ZDataValue value;
            set->GetDataAtIndex(row, value);
            values.append(value.GetNumber());
        }
        return values;
    }

    QDomElement NewSourceElement()
    {
        QDomElement element = mDocument.createElement(QStringLiteral("DataSource"));
        mDocument.appendChild(element);
        return element;
    }

    RepositoryTestScope mScope;
    TestSensorMeasurementSource* mBase = nullptr;
};

TEST_F(ZSnapshotMeasurementTest, KindGroupSettingsAndSetsSurviveSaveAndOpen)
{
    struct Case
    {
        Kind::Enum kind;
        Group::Enum group;
    };
    const Case cases[] = { { Kind::Histogram, Group::HistogramSnapshot }, { Kind::FFT, Group::FFTSnapshot },
        { Kind::None, Group::NoGroup } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        std::unique_ptr<ZSnapshotMeasurement> original = NewSnapshot(c.kind);
        EXPECT_EQ(original->GetDefaultDataGroup(), c.group);
        const ExperimentUID supplier(QUuid::createUuid());
        original->SetNaturalIndependentDataSourceID(supplier);
        const ExperimentUID setID = AddFilledSet(*original, QStringLiteral("Bins 1"), 1, { 2.5, 3.5, 4.5 });
        ASSERT_NE(original->GetDataSet(setID), nullptr);
        EXPECT_EQ(original->GetDataSet(setID)->GetDataGroup(), c.group);

        QDomElement element = NewSourceElement();
        original->Save(element);
        EXPECT_EQ(element.attribute("UserBuffStorageType"), "1");
        EXPECT_EQ(element.attribute("MeasurementIndVarType"), "2");
        EXPECT_EQ(element.attribute("NaturalIndependentVarType"), "5");
        EXPECT_EQ(element.attribute("NaturalIndependentDataSourceID"), supplier.toString());
        EXPECT_EQ(element.attribute("BaseSourceID"), mBase->GetDataSourceEUID().toString());
        EXPECT_EQ(element.attribute("MeasurementSnapshotType"), QString::number(int(c.kind)));

        ZSnapshotMeasurement opened;
        opened.Open(element);
        EXPECT_EQ(opened.GetDataSourceEUID(), original->GetDataSourceEUID());
        EXPECT_EQ(opened.GetMeasurementSnapshotType(), c.kind);
        EXPECT_EQ(opened.GetDefaultDataGroup(), c.group);
        EXPECT_EQ(opened.GetBaseSourceID(), mBase->GetDataSourceEUID());
        EXPECT_EQ(opened.GetIndependentVariableType(), IndependentType(2));
        ExperimentUID openedSupplier;
        EXPECT_EQ(opened.GetNaturalIndependentVariableType(openedSupplier),
            ZSnapshotMeasurement::NaturalFromDataSource);
        EXPECT_EQ(openedSupplier, supplier);
        // The base was open first: its qualifier is copied and followed again.
        EXPECT_EQ(opened.GetDataSourceNameQualifier(), QStringLiteral("Ch 1"));
        EXPECT_EQ(opened.GetShowDataSourceNameQualifier(), mBase->GetShowDataSourceNameQualifier());
        mBase->SetShowDataSourceNameQualifier(!mBase->GetShowDataSourceNameQualifier());
        EXPECT_EQ(opened.GetShowDataSourceNameQualifier(), mBase->GetShowDataSourceNameQualifier());

        ZDataSet* set = opened.GetDataSet(setID);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetName(), QStringLiteral("Bins 1"));
        EXPECT_EQ(set->GetDataGroup(), c.group);
        EXPECT_EQ(Values(set), QVector<double>({ 2.5, 3.5, 4.5 }));
        EXPECT_NE(opened.GetDataEdit(setID), nullptr) << "opened snapshot sets stay editable";

        // New sets of the opened measurement land in the group of its kind.
        ExperimentUID next = ZData::NullSetID;
        opened.CreateDataSet(QStringLiteral("Bins 2"), next, 2);
        ASSERT_NE(opened.GetDataSet(next), nullptr);
        EXPECT_EQ(opened.GetDataSet(next)->GetDataGroup(), c.group);
    }
}

TEST_F(ZSnapshotMeasurementTest, SparseElementOpensAsHistogramWithoutBase)
{
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(QStringLiteral("<DataSource EUID=\"%1\" UserBuffStorageType=\"x\" "
                                                 "NaturalIndependentVarType=\"2\" DataGroup=\"8\"/>")
                                      .arg(QUuid::createUuid().toString())));
    QDomElement element = mDocument.importNode(parsed.documentElement(), true).toElement();
    mDocument.appendChild(element);

    ZSnapshotMeasurement opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetMeasurementSnapshotType(), Kind::Histogram);
    EXPECT_EQ(opened.GetDefaultDataGroup(), Group::HistogramSnapshot)
        << "the group follows the kind, not the file";
    EXPECT_EQ(opened.GetIndependentVariableType(), IndependentType(0));
    ExperimentUID supplier(QUuid::createUuid());
    EXPECT_EQ(opened.GetNaturalIndependentVariableType(supplier), IndependentType(2));
    EXPECT_TRUE(supplier.isNull());
    EXPECT_TRUE(opened.GetBaseSourceID().isNull());
    EXPECT_TRUE(opened.GetDataSourceNameQualifier().isEmpty());
    EXPECT_FALSE(opened.GetShowDataSourceNameQualifier());

    // A base that is not (yet) in the repository leaves the qualifier unset.
    QDomElement later = NewSourceElement();
    later.setAttribute(QStringLiteral("BaseSourceID"), QUuid::createUuid().toString());
    ZSnapshotMeasurement orphan;
    orphan.Open(later);
    EXPECT_FALSE(orphan.GetBaseSourceID().isNull());
    EXPECT_TRUE(orphan.GetDataSourceNameQualifier().isEmpty());
    EXPECT_EQ(orphan.GetQualifiedLongName(), orphan.GetLongName());
}

TEST_F(ZSnapshotMeasurementTest, SetsAreCreatedDeletedAndRecoveredThroughTheSnapshotFace)
{
    std::unique_ptr<ZSnapshotMeasurement> snapshot = NewSnapshot(Kind::FFT);
    ZData::ISnapshotMeasurement& face = *snapshot;

    ExperimentUID fresh = ZData::NullSetID;
    face.CreateDataSet(QStringLiteral("FFT 1"), fresh, 1);
    EXPECT_NE(fresh, ZData::NullSetID) << "a null id is replaced by a new one";
    ExperimentUID given(QUuid::createUuid());
    const ExperimentUID asGiven = given;
    face.CreateDataSet(QStringLiteral("FFT 2"), given, 2);
    EXPECT_EQ(given, asGiven);
    EXPECT_EQ(face.GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);

    face.DeleteDataSet(fresh, true);
    EXPECT_EQ(face.GetDataInfo(fresh), nullptr);
    EXPECT_NE(snapshot->GetDeletedDataInfo(fresh), nullptr);
    face.RecoverDataSet(fresh);
    ASSERT_NE(face.GetDataInfo(fresh), nullptr);
    EXPECT_EQ(snapshot->GetDataSet(fresh)->GetName(), QStringLiteral("FFT 1"));

    face.DeleteDataSet(given, false);
    EXPECT_EQ(face.GetDataInfo(given), nullptr);
    EXPECT_EQ(snapshot->GetDeletedDataInfo(given), nullptr);
    face.RecoverDataSet(given);
    EXPECT_EQ(face.GetDataInfo(given), nullptr) << "a set deleted for good does not come back";
    EXPECT_EQ(face.GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    EXPECT_EQ(face.GetDataEdit(given), nullptr);
}

TEST_F(ZSnapshotMeasurementTest, NamesFollowTheBaseQualifierFlags)
{
    std::unique_ptr<ZSnapshotMeasurement> snapshot = NewSnapshot(Kind::Histogram);
    mBase->SetShowSymbolQualifierName(true);
    LvTest::ZEventJournal<QString> events;
    WatchNames(events, *snapshot);

    EXPECT_EQ(snapshot->GetDataSourceNameQualifier(), QStringLiteral("Ch 1"));
    EXPECT_EQ(snapshot->GetQualifiedLongName(), QStringLiteral("Bins (Ch 1)"));
    EXPECT_EQ(snapshot->GetQualifiedShortName(), QStringLiteral("Bn (Ch 1)"));
    EXPECT_EQ(snapshot->GetQualifiedSymbolName(), QStringLiteral("b (Ch 1)"));

    // The qualifier text alone, with the flag unchanged, does not reach it.
    mBase->SetDataSourceNameQualifier(QStringLiteral("Ch 2"));
    mBase->SetShowDataSourceNameQualifier(true);
    EXPECT_EQ(snapshot->GetQualifiedLongName(), QStringLiteral("Bins (Ch 1)"));
    // A flag change brings the new text along.
    mBase->SetShowDataSourceNameQualifier(false);
    mBase->SetShowDataSourceNameQualifier(true);
    EXPECT_EQ(snapshot->GetQualifiedLongName(), QStringLiteral("Bins (Ch 2)"));
    // The symbol follows the base's symbol switch with a name event.
    mBase->SetShowSymbolQualifierName(false);
    EXPECT_EQ(snapshot->GetQualifiedSymbolName(), QStringLiteral("b"));
    EXPECT_EQ(QStringList(events.Entries()).join(QStringLiteral(" | ")).toStdString(),
        "qualifier:Bins | qualifier:Bins (Ch 2) | name 3:b (Ch 2)->b");

    // Its own switch raises only on a change; the qualified name's mask bit 1
    // adds the text whatever the switch, bit 8 the symbol.
    events.Clear();
    snapshot->SetShowDataSourceNameQualifier(true);
    snapshot->SetShowDataSourceNameQualifier(false);
    EXPECT_EQ(QStringList(events.Entries()).join(QStringLiteral(" | ")).toStdString(), "qualifier:Bins");
    struct Case
    {
        ZData::NamingConventionID::Enum convention;
        int mask;
        const char* name;
    };
    const Case cases[] = { { ZData::NamingConventionID::LongName, 0, "Bins" },
        { ZData::NamingConventionID::LongName, 1, "Bins (Ch 2)" },
        { ZData::NamingConventionID::LongName, 8, "Bins (b)" },
        { ZData::NamingConventionID::LongName, 9, "Bins (Ch 2) (b)" },
        { ZData::NamingConventionID::SymbolName, 9, "b (Ch 2)" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            snapshot->GetQualifiedName(c.convention, ZData::NamingQualifierMask::Enum(c.mask)).toStdString(),
            c.name);
    }
}

TEST_F(ZSnapshotMeasurementTest, NaturalSourceAndRefusedUnitChanges)
{
    std::unique_ptr<ZSnapshotMeasurement> snapshot = NewSnapshot(Kind::Histogram);
    snapshot->_SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum(5), ZData::UnitType::Meters, false, false, false);
    const ExperimentUID supplier(QUuid::createUuid());
    snapshot->SetNaturalIndependentDataSourceID(supplier);
    ExperimentUID read;
    EXPECT_EQ(snapshot->GetNaturalIndependentVariableType(ExperimentUID(QUuid::createUuid()), read),
        ZSnapshotMeasurement::NaturalFromDataSource);
    EXPECT_EQ(read, supplier);
    snapshot->SetNaturalIndependentDataType(IndependentType(2));
    EXPECT_EQ(snapshot->GetNaturalIndependentVariableType(read), IndependentType(2));
    EXPECT_TRUE(read.isNull()) << "any type but 5 forgets the supplying source";

    snapshot->SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum(3), ZData::UnitType::Seconds, true, true);
    snapshot->SetCustomUnit(QStringLiteral("furlongs"), true);
    EXPECT_EQ(snapshot->GetGenericMeasurementType(), ZData::GenericMeasurementType::Enum(5));
    EXPECT_EQ(snapshot->GetBaseUnit(), ZData::UnitType::Meters);
}

} // namespace ZSnapshotMeasurementTestNs
