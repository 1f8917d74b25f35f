// The stored (binary) datasheet form: byte-for-byte round trips, the
// checks that refuse damaged or oversized datasheets, the descriptor
// encodings and the raw import of the datasheet library.

#include "base/codec/CMemParser.h"
#include "hwresource/DataSheet.h"
#include "hwresource/DatasheetManager.h"

#include <QDomDocument>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DataSheetBinaryTestNs {

void SetVersion(DataSheet& sheet, const char* version)
{
    for (int index = 0; index < 4; ++index)
        sheet.mVersion[size_t(index)] = version[index];
}

DataSheetMeasurement* AddMeasurement(DataSheet& sheet, int id, const QString& name)
{
    auto* measurement = new DataSheetMeasurement(&sheet);
    measurement->mID = quint16(id);
    measurement->mName = name;
    measurement->mUnits = QStringLiteral("V");
    measurement->mAccuracy = 0.5;
    measurement->mPrecision = 2;
    measurement->mDisplay = 1;
    measurement->mMinimum = -10.0;
    measurement->mMaximum = 10.0;
    measurement->mTypicalMin = -5.0;
    measurement->mTypicalMax = 5.25;
    sheet.mMeasurements.append(measurement);
    return measurement;
}

// A sensor with a raw measurement, a calibrated one, a two-input one and a
// text one, in the given version.
void Build(DataSheet& sheet, const char* version)
{
    sheet.mSensorID = 5000;
    sheet.mMaxDatasheet = 2048;
    sheet.mClass = 3;
    SetVersion(sheet, version);
    sheet.mModel = QStringLiteral("PRB-1");
    sheet.mIcon = QByteArray("icon");
    sheet.mName = QStringLiteral("Probe");
    sheet.mMinRate = 1;
    sheet.mMaxRate = 2;
    sheet.mDefaultRate = 3;
    sheet.mLatency = 4;
    sheet.mWarmup = 5;
    DataSheetMeasurement* raw = AddMeasurement(sheet, 0, QStringLiteral("Raw"));
    raw->mType.mKind = 1;
    raw->mType.mDataSize = 2;
    raw->mInternal = true;
    DataSheetMeasurement* calibrated = AddMeasurement(sheet, 2, QStringLiteral("Potential"));
    calibrated->mType.mKind = 7;
    calibrated->mType.mInputs = { 0 };
    calibrated->mType.mCalFlags = { true, false, true, false };
    calibrated->mType.mParams = { 0.0, 1.5, -2.0, 3.25 };
    calibrated->mVisibleSds = true;
    calibrated->mShortName = QStringLiteral("P");
    DataSheetMeasurement* pair = AddMeasurement(sheet, 1, QStringLiteral("Pair"));
    pair->mType.mKind = 8;
    pair->mType.mInputs = { 0, 2 };
    pair->mType.mSubkind = 8;
    pair->mType.mParams = { 1.0, 2.0, 3.0, 4.0 };
    pair->mZeroOnRead = true;
    DataSheetMeasurement* text = AddMeasurement(sheet, 3, QStringLiteral("Formula"));
    text->mType.mKind = 6;
    text->mType.mText = QStringLiteral("M0*2");
}

quint32 Checksum(const QByteArray& bytes, int from, int to)
{
    return DataSheet::ComputeChecksum(bytes.constData() + from, long(to - from));
}

// Rewrites the main checksum after a change to the main block.
void Reseal(QByteArray& bytes)
{
    const int mainLength = qFromLittleEndian<quint16>(bytes.constData() + 4);
    qToLittleEndian<quint32>(Checksum(bytes, 0, mainLength - 4), bytes.data() + mainLength - 4);
}

void PutU16(QByteArray& bytes, int offset, int value)
{
    qToLittleEndian<quint16>(quint16(value), bytes.data() + offset);
}

} // namespace DataSheetBinaryTestNs

using DataSheetBinaryTestNs::Build;
using DataSheetBinaryTestNs::PutU16;
using DataSheetBinaryTestNs::Reseal;

TEST(DataSheetBinary, DatasheetsLoadAndSaveByteForByte)
{
    for (const char* version : { "1.04", "2.00" }) {
        DataSheet original;
        Build(original, version);
        const bool extended = QByteArray(version).startsWith('2');
        if (extended) {
            original.mLanguageID = 7;
            original.mLocalizedName = QString::fromUtf8("Sonde \xc3\xa9");
            original.mMeasurements.at(1)->mLocalizedName = QStringLiteral("Spannung");
            original.mSupportedCommands = { { 64, 1 }, { 65, 4 } };
        }
        QByteArray stored;
        ASSERT_TRUE(original.Save(stored)) << version;

        DataSheet loaded;
        ASSERT_TRUE(loaded.Load(stored)) << version << std::hex << loaded.mLastError;
        EXPECT_EQ(loaded.mSensorID, 5000);
        EXPECT_EQ(loaded.mModel, "PRB-1");
        EXPECT_EQ(loaded.mName, "Probe");
        EXPECT_EQ(loaded.mWarmup, 5u);
        ASSERT_EQ(loaded.mMeasurements.size(), 4);
        // Stored and listed in ascending ID order.
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(loaded.mMeasurements.at(index)->mID, index);
        const DataSheetMeasurement* calibrated = loaded.FindMeasurement(2);
        EXPECT_EQ(calibrated->mType.mParams, QVector<double>({ 0.0, 1.5, -2.0, 3.25 }));
        EXPECT_TRUE(calibrated->mType.mCalFlags[2]);
        EXPECT_EQ(loaded.FindMeasurement(1)->mType.mInputs, QVector<int>({ 0, 2 }));
        EXPECT_EQ(loaded.FindMeasurement(3)->mType.mText, "M0*2");
        EXPECT_DOUBLE_EQ(calibrated->mTypicalMax, 5.25);
        if (extended) {
            EXPECT_EQ(calibrated->mShortName, "P");
            EXPECT_EQ(calibrated->mLocalizedName, "Spannung");
            EXPECT_EQ(loaded.mLocalizedName, QString::fromUtf8("Sonde \xc3\xa9"));
            EXPECT_EQ(loaded.mSupportedCommands.size(), 2);
            EXPECT_TRUE(loaded.FindMeasurement(1)->mZeroOnRead);
            EXPECT_GE(loaded.mExtensionLength, 7);
        } else {
            // The old flags byte is only the visibility.
            EXPECT_FALSE(loaded.FindMeasurement(0)->mInternal);
            EXPECT_TRUE(calibrated->mVantrekDefault);
            EXPECT_EQ(loaded.mExtensionLength, 0);
        }

        QByteArray again;
        ASSERT_TRUE(loaded.Save(again)) << version;
        EXPECT_EQ(again, stored) << version;
    }
}

TEST(DataSheetBinary, DamagedOrOversizedDatasheetsAreRefused)
{
    DataSheet sheet;
    Build(sheet, "1.04");
    QByteArray good;
    ASSERT_TRUE(sheet.Save(good));
    const int nameOffset = good.indexOf("Potential");
    ASSERT_GT(nameOffset, 0);

    struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
        quint32 error; // 0: loads
    };
    const Case cases[] = {
        { "main length beyond 8192", [](QByteArray& bytes) { PutU16(bytes, 4, 8193); }, 0x81000006 },
        { "main length beyond the maximum size", [](QByteArray& bytes) { PutU16(bytes, 2, 100); },
            0x81000006 },
        { "33 measurements", [](QByteArray& bytes) { PutU16(bytes, 24, 33); }, 0x81000001 },
        { "a changed name character", [nameOffset](QByteArray& bytes) { bytes[nameOffset] = 'Q'; },
            0x81000005 },
        { "a byte after the checksum", [](QByteArray& bytes) { bytes.append('x'); }, 0 },
        { "without its checksum", [](QByteArray& bytes) { bytes.chop(2); }, 0x81000004 },
        { "a record cut short", [](QByteArray& bytes) { bytes.chop(10); }, 0x81000003 },
        { "a main length that is not the record's",
            [](QByteArray& bytes) {
                const int length = bytes.size();
                PutU16(bytes, 4, length + 2);
                qToLittleEndian<quint32>(
                    DataSheet::ComputeChecksum(bytes.constData(), length - 4), bytes.data() + length - 4);
            },
            0x81000002 },
    };
    for (const Case& entry : cases) {
        QByteArray bytes = good;
        entry.damage(bytes);
        DataSheet loaded;
        EXPECT_EQ(loaded.Load(bytes), entry.error == 0) << entry.what;
        EXPECT_EQ(loaded.mLastError, entry.error) << entry.what;
    }
}

TEST(DataSheetBinary, AVersionTwoDatasheetWithAShortExtensionLengthHasNoExtension)
{
    DataSheet sheet;
    Build(sheet, "2.00");
    QByteArray stored;
    ASSERT_TRUE(sheet.Save(stored));
    PutU16(stored, 6, 4);
    Reseal(stored);
    DataSheet loaded;
    ASSERT_TRUE(loaded.Load(stored)) << std::hex << loaded.mLastError;
    EXPECT_TRUE(loaded.FindMeasurement(2)->mShortName.isEmpty());

    // A damaged extension byte fails its own checksum.
    QByteArray damaged;
    ASSERT_TRUE(sheet.Save(damaged));
    const int mainLength = qFromLittleEndian<quint16>(damaged.constData() + 4);
    damaged[mainLength + 5] = char(damaged[mainLength + 5] ^ 0x01);
    DataSheet refused;
    EXPECT_FALSE(refused.Load(damaged));
    EXPECT_NE(refused.mLastError, 0u);
}

TEST(DataSheetBinary, DescriptorsReadOnlyWhatTheirKindCarries)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int inputs;
        int params;
        int dataSize;
    };
    const QByteArray threeNumbers(12, '\0');
    const Case cases[] = {
        { "kind 5, length 5", QByteArray::fromHex("0505") + QByteArray::fromHex("0100") + threeNumbers, 1, 0,
            0 },
        { "kind 5, length 14", QByteArray::fromHex("050e") + QByteArray::fromHex("0100") + threeNumbers, 1, 3,
            0 },
        { "kind 5, length 130", QByteArray::fromHex("0582") + QByteArray::fromHex("0100") + threeNumbers, 1,
            0, 0 },
        { "kind 1, DataSize 0xFF", QByteArray::fromHex("0101ff"), 0, 0, -1 },
        { "kind 0", QByteArray::fromHex("0000"), 0, 0, 4 },
        { "kind 8, 20 inputs",
            QByteArray::fromHex("082a14") + QByteArray(32, '\x01') + QByteArray::fromHex("08")
                + QByteArray(16, '\0'),
            16, 4, 0 },
    };
    for (const Case& entry : cases) {
        QByteArray bytes = entry.bytes;
        CMemParser parser(bytes);
        TypeDescriptor type;
        EXPECT_TRUE(type.Load(parser)) << entry.what;
        EXPECT_EQ(type.mInputs.size(), entry.inputs) << entry.what;
        EXPECT_EQ(type.mParams.size(), entry.params) << entry.what;
        EXPECT_EQ(type.mDataSize, entry.dataSize) << entry.what;
    }
}

TEST(DataSheetBinary, DescriptorsAreWrittenWithTheirLengthAndFixedPointNumbers)
{
    TypeDescriptor many;
    many.mKind = 8;
    for (int input = 0; input < 20; ++input)
        many.mInputs.append(input);
    QByteArray buffer(256, '\0');
    CMemParser writer(buffer);
    ASSERT_TRUE(many.Save(writer));
    EXPECT_EQ(quint8(buffer[2]), 20); // the count as held
    EXPECT_EQ(quint8(buffer[1]), 1 + 16 * 2 + 1); // 16 IDs stored

    // A raw kind keeps the parameters it holds when written.
    TypeDescriptor raw;
    raw.mKind = 1;
    raw.mDataSize = 2;
    raw.mParams = { 1.5, -0.00001 };
    QByteArray rawBytes(16, '\0');
    CMemParser rawWriter(rawBytes);
    ASSERT_TRUE(raw.Save(rawWriter));
    EXPECT_EQ(QByteArray(rawBytes.constData(), 11).toHex(), QByteArray("0109020080010000000000"));
    EXPECT_EQ(quint8(rawBytes[1]), 9);
}

TEST(DataSheetBinary, ADatasheetBeyondTheStoredSizeFailsKeepingWhatFits)
{
    DataSheet sheet;
    Build(sheet, "1.04");
    for (DataSheetMeasurement* measurement : qAsConst(sheet.mMeasurements))
        measurement->mName = QString(1500, QLatin1Char('n'));
    for (int id = 4; id < 8; ++id)
        DataSheetBinaryTestNs::AddMeasurement(sheet, id, QString(1500, QLatin1Char('m')));
    QByteArray stored;
    EXPECT_FALSE(sheet.Save(stored));
    EXPECT_EQ(sheet.mLastError, 0x81000003u);
    EXPECT_GT(stored.size(), 0);
    EXPECT_LE(stored.size(), DataSheet::sMaxStoredSize);

    DataSheetBinaryTestNs::AddMeasurement(sheet, 40, QStringLiteral("x"));
    for (int id = 41; id < 70; ++id)
        DataSheetBinaryTestNs::AddMeasurement(sheet, id, QStringLiteral("x"));
    EXPECT_FALSE(sheet.Save(stored));
    EXPECT_EQ(sheet.mLastError, 0x81000001u);
}

TEST(DataSheetBinary, TheLibraryImportsADatasheetReadFromASensor)
{
    DataSheet sheet;
    Build(sheet, "2.00");
    QByteArray stored;
    ASSERT_TRUE(sheet.Save(stored));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    ASSERT_TRUE(DatasheetManager::instance()->ImportRawDS(QString(), stored, element));
    EXPECT_EQ(element.attribute(QStringLiteral("ID")), "5000");
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("Measurement")).size(), 4);

    stored[70] = char(stored[70] ^ 0x10);
    QDomElement refused = document.createElement(QStringLiteral("Sensor"));
    EXPECT_FALSE(DatasheetManager::instance()->ImportRawDS(QString(), stored, refused));
    EXPECT_FALSE(refused.hasAttribute(QStringLiteral("ID")));
}
