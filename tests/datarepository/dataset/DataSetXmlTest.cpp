#include "StorageTestSupport.h"
#include "doubles/FakeDataSetContainer.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/statistics/ZDataStats.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QTextStream>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace DataSetXmlTestNs {

using Error = ZData::DataError;
using Group = ZData::DataParameter::DataGroup;

IDataStorage* NewStorage(ZData::BufferStorageType::Enum type)
{
    IDataStorage* storage = ZDataStorageFactory::CreateBufferDataStorage(
        type, 100, ZData::MaxMeasurementResolution / 10.0, false, false);
    EXPECT_NE(storage, nullptr);
    return storage;
}

IDataStorage* Numbers(const QVector<double>& values)
{
    IDataStorage* storage = NewStorage(ZData::BufferStorageType::Numeric);
    for (double v : values)
        EXPECT_EQ(storage->AddData(ZDataValue(v)), Error::NoError);
    return storage;
}

IDataStorage* Texts(const QStringList& texts)
{
    IDataStorage* storage = NewStorage(ZData::BufferStorageType::Text);
    for (const QString& text : texts)
        EXPECT_EQ(storage->AddData(ZStringValue(text)), Error::NoError);
    return storage;
}

QStringList ChildNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names.append(child.tagName());
    return names;
}

QString TextOf(const QDomElement& element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    return text;
}

QStringList RecordIDs(const QDomElement& element)
{
    QStringList ids;
    for (QDomElement child = element.firstChildElement(QStringLiteral("TransactionRecord")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("TransactionRecord")))
        ids.append(child.attribute(QStringLiteral("TransactionRecordID")));
    return ids;
}

class DataSetXmlTest : public LvTest::StorageStagingFixture
{
protected:
    std::unique_ptr<ZDataSet> MakeSet(
        IDataStorage* independent, IDataStorage* dependent, bool readOnly = false)
    {
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 7u, Group::UserEnteredData,
            readOnly, ZData::IndependentVariableType::Time, independent, dependent, &mContainer);
    }

    // A set of points (i, 10 i) for i in 0..count-1.
    std::unique_ptr<ZDataSet> MakeNumbers(int count)
    {
        QVector<double> independents;
        QVector<double> dependents;
        for (int i = 0; i < count; ++i) {
            independents.append(i);
            dependents.append(10.0 * i);
        }
        return MakeSet(Numbers(independents), Numbers(dependents));
    }

    // A new element, parented in the document, from its text.
    QDomElement Parse(const QString& text)
    {
        QDomDocument parsed;
        EXPECT_TRUE(parsed.setContent(text));
        QDomElement element = mDocument.importNode(parsed.documentElement(), true).toElement();
        mDocument.appendChild(element);
        return element;
    }

    QDomElement NewNamed(const QString& name)
    {
        QDomElement element = NewElement();
        element.setTagName(name);
        return element;
    }

    static QVector<double> Dependents(ZDataSet& set)
    {
        QVector<double> values;
        for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
            ZDataValue value;
            EXPECT_EQ(set.GetDataAtIndexFullAccess(i, value), Error::NoError);
            values.append(value.GetNumber());
        }
        return values;
    }

    FakeDataSetContainer mContainer;
};

TEST_F(DataSetXmlTest, SegmentsAndAttributesSurviveSaveAndOpen)
{
    auto set = MakeSet(Numbers({ 0, 1, 2 }), Numbers({ 0, 10, 20 }), true);
    set->AddNewSegment(Numbers({ 30, 40 }), Numbers({ 3, 4 }));
    set->SetName(QStringLiteral("Table 7"));
    set->SetZeroOffsetValue(-2.5);

    QDomElement element = NewNamed(QStringLiteral("DataSet"));
    set->Save(element);
    EXPECT_EQ(ChildNames(element), QStringList({ "DataSymbol", "DataSegmentElement", "DataSegmentElement" }));
    EXPECT_EQ(element.attribute("DataSetReadOnly"), "TRUE");
    EXPECT_EQ(element.attribute("DataHasBeenDeleted"), "FALSE");
    EXPECT_EQ(element.attribute("DataSetID"), set->GetDataSetID().toString());
    EXPECT_EQ(element.attribute("DataGroup"), "2");
    EXPECT_EQ(element.attribute("DataGroupNumber"), "7");
    EXPECT_EQ(element.attribute("DataSetIndVarType"), "1");

    ZDataSet opened(&mContainer);
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSetID(), set->GetDataSetID());
    EXPECT_EQ(opened.GetName(), QStringLiteral("Table 7"));
    EXPECT_EQ(opened.GetDataGroup(), Group::UserEnteredData);
    EXPECT_EQ(opened.GetDataGroupNumber(), 7u);
    EXPECT_EQ(opened.GetIndependentVariableType(), ZData::IndependentVariableType::Time);
    EXPECT_TRUE(opened.IsReadOnly());
    EXPECT_DOUBLE_EQ(opened.GetZeroOffsetValue(), -2.5);
    // The second segment follows the first: index 3 is its first point.
    EXPECT_EQ(Dependents(opened), QVector<double>({ 0, 10, 20, 30, 40 }));
    ZDataValue x;
    ASSERT_EQ(opened.GetIndependentValueAtIndexFullAccess(3, x), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 3.0);
}

// A time column whose two columns share one storage is saved as any other
// set: a segment element with both storage elements, each naming a file of
// its own, and it opens back with both columns.
TEST_F(DataSetXmlTest, ASetWithOneStorageForBothColumnsSavesBothAndOpensBack)
{
    IDataStorage* shared = ZDataStorageFactory::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, 10, 1e-10, false, true);
    ASSERT_NE(shared, nullptr);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, Group::Run, true,
        ZData::IndependentVariableType::Time, shared, shared, &mContainer);
    QVector<ZDataValue> times { ZDataValue(0.0), ZDataValue(0.01), ZDataValue(1.0 / 30), ZDataValue(0.02) };
    ASSERT_EQ(set._ModifyDataRangeAtIndex(0, times, times, true, true), Error::NoError);

    QDomElement element = NewNamed(QStringLiteral("DataSet"));
    set.Save(element);
    const QDomElement segment = element.firstChildElement(QStringLiteral("DataSegmentElement"));
    ASSERT_FALSE(segment.isNull());
    const QDomElement dependent = segment.firstChildElement(QStringLiteral("DependentStorageElement"));
    const QDomElement independent = segment.firstChildElement(QStringLiteral("IndependentStorageElement"));
    ASSERT_FALSE(dependent.isNull());
    ASSERT_FALSE(independent.isNull());
    EXPECT_NE(
        dependent.attribute(QStringLiteral("FileName")), independent.attribute(QStringLiteral("FileName")));
    EXPECT_EQ(independent.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("4"));

    ZDataSet opened(&mContainer);
    opened.Open(element);
    EXPECT_EQ(Dependents(opened), QVector<double>({ 0, 0.01, 1.0 / 30, 0.02 }));
    for (unsigned int i = 0; i < 4; ++i) {
        ZDataValue x;
        ASSERT_EQ(opened.GetIndependentValueAtIndexFullAccess(i, x), Error::NoError);
        EXPECT_EQ(x.GetNumber(), times.at(int(i)).GetNumber());
    }
}

TEST_F(DataSetXmlTest, AnElementWithoutSegmentsOpensToOneEmptyTextSegment)
{
    QDomElement element
        = Parse(QStringLiteral("<DataSet Name=\"Bare\" DataGroup=\"2\" DataGroupNumber=\"x\"/>"));
    ZDataSet opened(&mContainer);
    opened.Open(element);
    // Read-only stays as the empty set was built; an unreadable number is 0.
    EXPECT_TRUE(opened.IsReadOnly());
    EXPECT_EQ(opened.GetDataGroupNumber(), 0u);
    EXPECT_EQ(opened.GetDataSetID(), ExperimentUID());
    EXPECT_EQ(opened.GetDataSizeFullAccess(), 0u);
    EXPECT_EQ(opened.GetDependentStorageType(), 0xFFFFFFFFu);
    EXPECT_EQ(opened._AppendDataValue(ZDataValue(0.0), ZStringValue(QStringLiteral("first")), true),
        Error::NoError);
    ZStringValue text;
    ASSERT_EQ(opened.GetDataAtIndex(0, text), Error::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("first"));
}

TEST_F(DataSetXmlTest, AStatisticsChildOfAnOlderFileIsReadAsCompleteAndNeverWritten)
{
    ZDataSet plain(&mContainer);
    QDomElement bare = Parse(QStringLiteral("<DataSet Name=\"Plain\"/>"));
    plain.Open(bare);
    EXPECT_EQ(plain.GetOpenedStatistics(), nullptr);

    QDomElement element
        = Parse(QStringLiteral("<DataSet Name=\"Old\"><Statistics Minimum=\"1\"/></DataSet>"));
    ZDataSet opened(&mContainer);
    opened.Open(element);
    ASSERT_NE(opened.GetOpenedStatistics(), nullptr);
    EXPECT_TRUE(opened.GetOpenedStatistics()->IsComplete());
    EXPECT_EQ(opened.GetOpenedStatistics()->GetPercentComplete(), 100);

    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("DataSet"));
    document.appendChild(saved);
    opened.Save(saved);
    EXPECT_TRUE(saved.firstChildElement(QStringLiteral("Statistics")).isNull());
}

TEST_F(DataSetXmlTest, SavedSymbolColourWinsOverThePreferredColour)
{
    mContainer.mUsePreferredColor = true;
    mContainer.mPreferredColor = ZColor(0xFF123456u);
    struct Case
    {
        const char* symbol;
        bool usePreferred;
        unsigned int expected;
    };
    const Case cases[] = {
        { "<DataSymbol Shape=\"2\" RGBColor=\"4278255360\"/>", true, 0xFF00FF00u },
        { "<DataSymbol Shape=\"2\"><Color A=\"255\" R=\"0\" G=\"0\" B=\"255\"/></DataSymbol>", true,
            0xFF0000FFu },
        { "<DataSymbol Shape=\"2\"/>", true, 0xFF123456u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        QDomElement element
            = Parse(QStringLiteral("<DataSet DataGroup=\"2\">%1</DataSet>").arg(QLatin1String(c.symbol)));
        ZDataSet opened(&mContainer);
        opened.OpenAttributes(element);
        EXPECT_EQ(opened.GetDataSetSymbol().GetColor().GetARGB(), c.expected);
        EXPECT_EQ(opened.GetDataSetSymbol().GetShape(), ZDataSymbol::SymbolShape(2));
    }

    // Without preferred colours a colourless symbol keeps the next standard one.
    mContainer.mUsePreferredColor = false;
    QDomElement element
        = Parse(QStringLiteral("<DataSet DataGroup=\"2\"><DataSymbol Shape=\"3\"/></DataSet>"));
    ZDataSet opened(&mContainer);
    opened.OpenAttributes(element);
    EXPECT_NE(opened.GetDataSetSymbol().GetColor().GetARGB(), 0xFF123456u);
}

TEST_F(DataSetXmlTest, SymbolAttributesCarryTheGroupNumberAndSymbol)
{
    auto set = MakeNumbers(2);
    ZDataSymbol symbol(ZDataSymbol::SymbolShape(4));
    symbol.SetColor(ZColor(0xFF0A0B0Cu));
    set->SetDataSetSymbol(symbol);
    QDomElement element = NewNamed(QStringLiteral("DataSetAttributes"));
    set->SaveSymbolAttributes(element);
    EXPECT_EQ(ChildNames(element), QStringList({ "DataSymbol" }));

    ZDataSet opened(&mContainer);
    opened.OpenSymbolAttributes(element);
    EXPECT_EQ(opened.GetDataGroupNumber(), 7u);
    EXPECT_EQ(opened.GetDataSetSymbol(), symbol);
}

TEST_F(DataSetXmlTest, TransactionRecordsKeepTheirOrderAndIDs)
{
    auto set = MakeNumbers(10);
    ExperimentUID deleted;
    ExperimentUID excluded;
    ASSERT_EQ(set->DeleteDataRange(deleted, 2, 3, true), Error::NoError);
    ASSERT_EQ(set->ExcludeDataRange(excluded, 0, 1), Error::NoError);
    ASSERT_EQ(set->_OffsetDependentValues(1.5, false), Error::NoError);

    QDomElement saved = NewNamed(QStringLiteral("Transactions"));
    set->SaveTransactions(saved);
    const QStringList ids = RecordIDs(saved);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], deleted.toString());
    EXPECT_EQ(ids[1], excluded.toString());

    // Saving what was opened gives the same records.
    auto reopened = MakeNumbers(8);
    reopened->OpenTransactions(saved);
    QDomElement again = NewNamed(QStringLiteral("Transactions"));
    reopened->SaveTransactions(again);
    EXPECT_EQ(TextOf(again), TextOf(saved));
    EXPECT_TRUE(reopened->HasOffsetTransaction());
    EXPECT_TRUE(reopened->HasDeletedData());
}

TEST_F(DataSetXmlTest, DamagedRecordsAreSkippedOnOpening)
{
    QDomElement element = Parse(QStringLiteral(
        "<Transactions>"
        "<TransactionRecord TransactionRecordType=\"1\" "
        "TransactionRecordID=\"{00000000-0000-0000-0000-000000000001}\">"
        "<ExclusionTransaction>"
        "<ExclusionRecoveryRecord RecoveryAction=\"1\" RecoveryBeginIndex=\"2\" RecoveryEndIndex=\"4\"/>"
        "<ExclusionRecoveryRecord RecoveryAction=\"3\" RecoveryBeginIndex=\"5\" RecoveryEndIndex=\"6\"/>"
        "<ExclusionRecoveryRecord/>"
        "</ExclusionTransaction></TransactionRecord>"
        "<TransactionRecord TransactionRecordType=\"0\">"
        "<DeletionTransaction RestoreIndex=\"1\"><IndependentStorageElement StorageType=\"-1\"/>"
        "</DeletionTransaction></TransactionRecord>"
        "<TransactionRecord TransactionRecordType=\"2\"><OffsetTransaction/></TransactionRecord>"
        "<TransactionRecord TransactionRecordType=\"1\"/>"
        "<TransactionRecord TransactionRecordType=\"9\"/>"
        "<TransactionRecord TransactionRecordType=\"2\">"
        "<OffsetTransaction CurrentIndependentDataOffset=\"0.25\"/></TransactionRecord>"
        "</Transactions>"));
    auto set = MakeNumbers(10);
    set->OpenTransactions(element);

    QDomElement saved = NewNamed(QStringLiteral("Transactions"));
    set->SaveTransactions(saved);
    ASSERT_EQ(RecordIDs(saved).size(), 2);
    const QDomElement exclusion
        = saved.firstChildElement().firstChildElement(QStringLiteral("ExclusionTransaction"));
    EXPECT_EQ(ChildNames(exclusion), QStringList({ "ExclusionRecoveryRecord" }));
    EXPECT_EQ(exclusion.firstChildElement().attribute("RecoveryBeginIndex"), "2");
    const QDomElement offset
        = saved.lastChildElement().firstChildElement(QStringLiteral("OffsetTransaction"));
    EXPECT_EQ(offset.attribute("CurrentIndependentDataOffset").toDouble(), 0.25);
    EXPECT_FALSE(set->HasDeletedData());
    // The exclusion record is on the stack below the offset record.
    ExperimentUID id(QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    EXPECT_EQ(set->ReverseIncludeExcludeTransaction(id), Error::TransactionIDNotFound);
}

TEST_F(DataSetXmlTest, KeptTextsAreRecoveredAfterSaveAndOpen)
{
    auto set = MakeSet(Numbers({ 0, 1, 2, 3, 4 }), Texts({ "a", "b", "c", "d", "e" }));
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 1, 2, true), Error::NoError);
    ASSERT_EQ(set->GetDataSizeFullAccess(), 3u);

    QDomElement element = NewNamed(QStringLiteral("DataSet"));
    set->Save(element);
    QDomElement transactions = NewNamed(QStringLiteral("Transactions"));
    set->SaveTransactions(transactions);
    set.reset();

    ZDataSet opened(&mContainer);
    opened.Open(element);
    opened.OpenTransactions(transactions);
    ASSERT_EQ(opened.RecoverDeletedDataBlock(id), Error::NoError);

    ASSERT_EQ(opened.GetDataSizeFullAccess(), 5u);
    QStringList texts;
    for (unsigned int i = 0; i < 5; ++i) {
        ZStringValue text;
        ASSERT_EQ(opened.GetDataAtIndex(i, text), Error::NoError);
        texts.append(text.GetText());
        ZDataValue x;
        ASSERT_EQ(opened.GetIndependentValueAtIndexFullAccess(i, x), Error::NoError);
        EXPECT_DOUBLE_EQ(x.GetNumber(), double(i));
    }
    EXPECT_EQ(texts, QStringList({ "a", "b", "c", "d", "e" }));
}

TEST_F(DataSetXmlTest, AKeptPartThatLostItsValuesGivesNoRecord)
{
    auto set = MakeNumbers(6);
    ExperimentUID id;
    ASSERT_EQ(set->DeleteDataRange(id, 1, 3, true), Error::NoError);
    QDomElement transactions = NewNamed(QStringLiteral("Transactions"));
    set->SaveTransactions(transactions);
    // The dependent part now claims fewer values than the record removed.
    QDomElement dependent = transactions.firstChildElement()
                                .firstChildElement(QStringLiteral("DeletionTransaction"))
                                .firstChildElement(QStringLiteral("DependentStorageElement"));
    ASSERT_FALSE(dependent.isNull());
    ASSERT_EQ(dependent.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("3"));
    dependent.setAttribute(QStringLiteral("DataCacheDataSize"), 1);

    auto reopened = MakeNumbers(3);
    reopened->OpenTransactions(transactions);
    EXPECT_FALSE(reopened->HasTransaction());
    EXPECT_EQ(reopened->RecoverDeletedDataBlock(id), Error::TransactionIDNotFound);
    EXPECT_EQ(reopened->GetDataSizeFullAccess(), 3u);
}

} // namespace DataSetXmlTestNs
