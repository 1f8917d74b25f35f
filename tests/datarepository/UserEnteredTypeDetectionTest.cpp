#include "StorageTestSupport.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/text/ZLocaleSettings.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>

namespace UserEnteredTypeDetectionTestNs {

using Measurement = ZUserEnteredDataMeasurement;
using Face = ZData::IUserEnteredDataMeasurement;

// Hears the type and formatter events: "0>1" per type change, the new
// precision per formatter change.
class TypeEventRecorder : public ZEventHandlerHost
{
public:
    explicit TypeEventRecorder(Measurement& m)
    {
        m.DataTypeChangedEvent.AddDelegate(
            ZTwoArgDelegate<TypeEventRecorder, TypeEventRecorder, Face&, ZData::ZDataTypeChangedEventArgs&>(
                this, &TypeEventRecorder::OnType));
        m.NumberFormatterChangedEvent.AddDelegate(
            ZTwoArgDelegate<TypeEventRecorder, TypeEventRecorder, ZData::IDataSource&,
                ZData::ZNumberFormatterChangedEventArgs&>(this, &TypeEventRecorder::OnFormatter));
    }
    void OnType(Face&, ZData::ZDataTypeChangedEventArgs& args)
    {
        types << QStringLiteral("%1>%2").arg(args.mOldDataType).arg(args.mNewDataType);
    }
    void OnFormatter(ZData::IDataSource&, ZData::ZNumberFormatterChangedEventArgs& args)
    {
        precisions << QString::number(args.mNew.GetFixedPrecision());
    }
    QStringList types;
    QStringList precisions;
};

class UserEnteredTypeDetectionTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        SetDecimalPoint(QStringLiteral("."));
    }
    void TearDown() override
    {
        SetDecimalPoint(QStringLiteral("."));
        LvTest::StorageStagingFixture::TearDown();
    }

    static void SetDecimalPoint(const QString& point)
    {
        ZLocaleSettings::sLocaleSettingsInstance.SetApplicationDecimalPoint(point);
    }
    static std::unique_ptr<Measurement> Make(ZData::DataType::Enum type)
    {
        return std::make_unique<Measurement>(
            ExperimentUID(QUuid::createUuid()), type, Measurement::RowIndexIndependent, false);
    }
    static ExperimentUID NewSet(Measurement& m)
    {
        ExperimentUID id;
        m.CreateUEDDataSet(id, QStringLiteral("Set %1"));
        return id;
    }
    static void Type(Measurement& m, const ExperimentUID& set, const QString& text)
    {
        ZData::IDataEdit* edit = m.GetDataEdit(set);
        ASSERT_NE(edit, nullptr);
        ZDataValue index(double(m.GetDataSet(set)->GetDataSize()));
        ASSERT_EQ(edit->AppendDataValue(index, ZStringValue(text)), 0);
    }
    static QString TextAt(Measurement& m, const ExperimentUID& set, unsigned int index)
    {
        ZStringValue value;
        m.GetDataSet(set)->GetDataAtIndex(index, value);
        return value.GetText();
    }
};

// ---- Which separator a typed number shows ----

struct SeparatorCase
{
    const char* text;
    bool number;
    QString separator;
    int decimals;
};

TEST_F(UserEnteredTypeDetectionTest, DecimalSeparatorIsTakenFromTheFirstCandidateUnderWhichTheTextParses)
{
    const SeparatorCase cases[] = {
        { "3", true, QString(), 0 }, // parses under "." at once: nothing to detect
        { "1.25", true, QStringLiteral("."), 2 },
        { "2,5", true, QStringLiteral(","), 1 },
        { "2\u066B75", true, QString(QChar(0x066B)), 2 },
        { "abc", false, QString(), 0 },
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString separator;
        bool notANumber = false;
        int decimals = 0;
        Measurement::TestDecimalSeparator(QString::fromUtf8(c.text), separator, notANumber, decimals);
        EXPECT_EQ(!notANumber, c.number);
        EXPECT_EQ(separator, c.separator);
        if (c.number) {
            EXPECT_EQ(decimals, c.decimals);
        }
    }
}

// ---- Typing into a column whose type the values decide ----

struct TypingCase
{
    QStringList typed;
    QString decimalPoint;
    ZData::DataType::Enum type;
    QString typeEvents;
    QString precisionEvents;
};

TEST_F(UserEnteredTypeDetectionTest, TypedValuesDecideTheTypeAndThePrecision)
{
    using DT = ZData::DataType;
    const TypingCase cases[] = {
        { { "1.5", "2.25" }, ".", DT::Numbers, "0>1", "1 2" },
        { { "1.5", "2.25", "abc" }, ".", DT::Text, "0>1 1>2", "1 2" },
        { { "abc", "1.5" }, ".", DT::Text, "0>2", "" },
        { { "3", "4" }, ".", DT::Numbers, "0>1", "" },
        { { "1,5" }, ",", DT::Numbers, "0>1", "1" },
        { { "", "2.5" }, ".", DT::Numbers, "0>1", "1" },
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.typed.join(QLatin1Char('|')).toStdString());
        SetDecimalPoint(c.decimalPoint);
        auto m = Make(DT::DecidedFromValues);
        const ExperimentUID set = NewSet(*m);
        TypeEventRecorder events(*m);
        for (const QString& text : c.typed)
            Type(*m, set, text);
        EXPECT_EQ(m->GetDataType(), c.type);
        EXPECT_EQ(events.types.join(QLatin1Char(' ')), c.typeEvents);
        EXPECT_EQ(events.precisions.join(QLatin1Char(' ')), c.precisionEvents);
    }
}

TEST_F(UserEnteredTypeDetectionTest, ColumnOfDeclaredTypeIsNotWatched)
{
    auto m = Make(ZData::DataType::Text);
    const ExperimentUID set = NewSet(*m);
    TypeEventRecorder events(*m);
    Type(*m, set, QStringLiteral("1.25"));
    EXPECT_EQ(m->GetDataType(), ZData::DataType::Text);
    EXPECT_TRUE(events.types.isEmpty());
    EXPECT_TRUE(events.precisions.isEmpty());

    // Switching to type detection watches the existing sets from then on.
    m->SetDataType(ZData::DataType::DecidedFromValues);
    Type(*m, set, QStringLiteral("word"));
    EXPECT_EQ(m->GetDataType(), ZData::DataType::Text);
    EXPECT_EQ(m->GetTextDataSetID(), set);
    EXPECT_EQ(m->GetTextValueIndex(), 1u);
}

TEST_F(UserEnteredTypeDetectionTest, RemovingTheOnlyTextValueTurnsTheColumnBackToNumbers)
{
    auto m = Make(ZData::DataType::DecidedFromValues);
    const ExperimentUID first = NewSet(*m);
    const ExperimentUID second = NewSet(*m);
    Type(*m, first, QStringLiteral("1"));
    Type(*m, first, QStringLiteral("abc"));
    Type(*m, second, QStringLiteral("2"));
    ASSERT_EQ(m->GetDataType(), ZData::DataType::Text);
    TypeEventRecorder events(*m);

    ASSERT_EQ(m->GetDataEdit(first)->DeleteDataAtIndex(1), 0);
    EXPECT_EQ(m->GetDataType(), ZData::DataType::Numbers);
    EXPECT_EQ(events.types.join(QLatin1Char(' ')), QStringLiteral("2>1"));
    EXPECT_EQ(m->GetTextDataSetID(), ZData::NullSetID);
}

TEST_F(UserEnteredTypeDetectionTest, TextValueInAnotherSetKeepsTheColumnText)
{
    auto m = Make(ZData::DataType::DecidedFromValues);
    const ExperimentUID first = NewSet(*m);
    const ExperimentUID second = NewSet(*m);
    Type(*m, first, QStringLiteral("abc"));
    Type(*m, second, QStringLiteral("xyz"));
    TypeEventRecorder events(*m);

    ASSERT_EQ(
        m->GetDataEdit(first)->ModifyDataAtIndex(0, ZDataValue(0.0), ZStringValue(QStringLiteral("4"))), 0);
    EXPECT_EQ(m->GetDataType(), ZData::DataType::Text);
    EXPECT_EQ(m->GetTextDataSetID(), second);
    EXPECT_TRUE(events.types.isEmpty());
}

TEST_F(UserEnteredTypeDetectionTest, PrecisionShrinksOnlyAfterEveryValueWasLookedAt)
{
    auto m = Make(ZData::DataType::DecidedFromValues);
    const ExperimentUID set = NewSet(*m);
    Type(*m, set, QStringLiteral("1.5"));
    Type(*m, set, QStringLiteral("2.25"));
    ASSERT_EQ(m->GetNumberFormatter().GetFixedPrecision(), 2);
    TypeEventRecorder events(*m);

    ASSERT_EQ(
        m->GetDataEdit(set)->ModifyDataAtIndex(1, ZDataValue(1.0), ZStringValue(QStringLiteral("3"))), 0);
    EXPECT_EQ(m->GetNumberFormatter().GetFixedPrecision(), 1);
    EXPECT_EQ(events.precisions.join(QLatin1Char(' ')), QStringLiteral("1"));
}

TEST_F(UserEnteredTypeDetectionTest, ChosenFormatterStopsThePrecisionFollowingTheValues)
{
    auto m = Make(ZData::DataType::DecidedFromValues);
    const ExperimentUID set = NewSet(*m);
    ZNumberFormatter chosen = m->GetNumberFormatter();
    chosen.SetFixedPrecision(4);
    m->SetNumberFormatter(chosen);
    EXPECT_FALSE(m->GetAutoDetectNumberFormat());
    Type(*m, set, QStringLiteral("1.5"));
    EXPECT_EQ(m->GetNumberFormatter().GetFixedPrecision(), 4);

    // Turning detection on again takes the precision from the values.
    TypeEventRecorder events(*m);
    m->SetAutoDetectNumberFormat(true);
    EXPECT_EQ(m->GetNumberFormatter().GetFixedPrecision(), 1);
    EXPECT_EQ(events.precisions.join(QLatin1Char(' ')), QStringLiteral("1"));
}

// ---- The look at the values when an experiment is opened ----

struct OpenCase
{
    const char* label;
    // Attributes of the saved element; "-" leaves one out.
    const char* evaluatedType;
    const char* savedSeparator;
    QStringList firstSet;
    QStringList secondSet;
    QStringList firstAfter;
    QStringList secondAfter;
    int textSet; // 0 none, 1 or 2
    int precision;
};

TEST_F(UserEnteredTypeDetectionTest, OpeningConvertsTextsSavedUnderAnotherDecimalPoint)
{
    const OpenCase cases[] = {
        { "numeric, saved with comma", "1", ",", { "1,5", "2,25" }, { "7" }, { "1.5", "2.25" }, { "7" }, 0,
            2 },
        { "numeric, same point", "1", ".", { "1.5" }, { "2.125" }, { "1.5" }, { "2.125" }, 0, 3 },
        { "older file, comma detected", "-", "-", { "2,5" }, { "3,75" }, { "2.5" }, { "3.75" }, 0, 2 },
        { "older file, text stops the look", "-", "-", { "2,5" }, { "x" }, { "2.5" }, { "x" }, 2, 0 },
        { "text type saved, scanned", "2", "-", { "a" }, { "1,5" }, { "a" }, { "1,5" }, 1, 0 },
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto m = Make(ZData::DataType::Text);
        ExperimentUID ids[2] = { NewSet(*m), NewSet(*m) };
        std::sort(std::begin(ids), std::end(ids)); // the sets are looked at in identifier order
        for (const QString& text : c.firstSet)
            Type(*m, ids[0], text);
        for (const QString& text : c.secondSet)
            Type(*m, ids[1], text);

        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSource"));
        if (QByteArray(c.evaluatedType) != "-")
            element.setAttribute(
                QStringLiteral("UserDataEvaluatedType"), QString::fromLatin1(c.evaluatedType));
        if (QByteArray(c.savedSeparator) != "-")
            element.setAttribute(
                QStringLiteral("UEDDecimalSeparator"), QString::fromLatin1(c.savedSeparator));
        m->ExamineOpenedValues(element);

        QStringList first;
        QStringList second;
        for (unsigned int i = 0; i < m->GetDataSet(ids[0])->GetDataSize(); ++i)
            first << TextAt(*m, ids[0], i);
        for (unsigned int i = 0; i < m->GetDataSet(ids[1])->GetDataSize(); ++i)
            second << TextAt(*m, ids[1], i);
        EXPECT_EQ(first, c.firstAfter);
        EXPECT_EQ(second, c.secondAfter);
        EXPECT_EQ(m->GetTextDataSetID(), c.textSet == 0 ? ZData::NullSetID : ids[c.textSet - 1]);
        EXPECT_EQ(m->GetNumberFormatter().GetFixedPrecision(), c.precision);
    }
}

} // namespace UserEnteredTypeDetectionTestNs
