#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <array>

class CMemParser;
class DataSheet;
class DataSheetMeasurement;
class QDomElement;

// How one measurement's value is produced: kind, raw size, subkind,
// calibration flags, inputs (measurement IDs) and parameters.
class TypeDescriptor
{
public:
    explicit TypeDescriptor(DataSheetMeasurement* owner = nullptr)
        : mOwner(owner)
    { }

    // False for a "Type" text this form does not know.
    bool Load(const QDomElement& element);
    bool Save(QDomElement& element) const;
    // The stored form (kind, length byte, body, parameters); false when the
    // cursor ran out of room.
    bool Load(CMemParser& parser);
    bool Save(CMemParser& parser) const;

    DataSheetMeasurement* mOwner = nullptr;
    // The measurement named by the first input (ResolveMacroInputs).
    DataSheetMeasurement* mResolvedInput = nullptr;
    unsigned int mKind = 0;
    int mDataSize = 0;
    unsigned int mSubkind = 0;
    std::array<bool, 4> mCalFlags {};
    QString mText;
    QVector<int> mInputs;
    QVector<double> mParams;
};

// One measurement of a sensor model.
class DataSheetMeasurement
{
public:
    explicit DataSheetMeasurement(DataSheet* owner = nullptr)
        : mOwner(owner)
        , mType(this)
    { }

    bool Load(const QDomElement& element);
    bool Save(QDomElement& element) const;
    // The stored record; numbers and the flags byte follow the owner.
    bool Load(CMemParser* parser);
    bool Save(CMemParser* parser) const;

    DataSheet* mOwner = nullptr;
    quint16 mID = 0;
    QString mName;
    QString mUnits;
    QString mShortName;
    QString mLocalizedName;
    QString mLocalizedUnits;
    QString mLocalizedShortName;
    TypeDescriptor mType;
    bool mVisibleSds = false;
    bool mInternal = false;
    bool mVantrekDefault = false;
    bool mVantrekDisplay = false;
    bool mZeroOnRead = false;
    bool mOffsetZero = false;
    double mAccuracy = 0.0;
    quint8 mPrecision = 0;
    quint8 mDisplay = 0;
    double mMinimum = 0.0;
    double mMaximum = 0.0;
    double mTypicalMin = 0.0;
    double mTypicalMax = 0.0;
};

// A sensor datasheet record: the sensor model's identity, sampling limits
// and measurements, read from and written to the library's XML form. The
// record owns its measurements.
class DataSheet
{
public:
    DataSheet() = default;
    ~DataSheet();
    DataSheet(const DataSheet&) = delete;
    DataSheet& operator=(const DataSheet&) = delete;

    // The version number of a version text such as "1.04": exactly four
    // characters are scanned (a shorter text counts as padded with zero
    // bytes); digits before the first '.' make the major number, digits after
    // it the minor number, other characters are skipped. The result is
    // major × 65536 + minor (the major keeps its low 16 bits), so "1.04"
    // gives 0x10004 and "2.10" gives 0x2000A. Null gives 0.
    static int GetVersion(const char* text);
    int GetVersion() const;

    // The first "Measurement" child of the datasheet element whose "ID"
    // reads as that integer; a null element when there is none.
    static QDomElement FindMeasurement(QDomElement& sensorElement, int measurementID);
    DataSheetMeasurement* FindMeasurement(int measurementID) const;
    DataSheetMeasurement* GetMeasurement(int position) const;
    // Sensors 20000–20999 and 30000–30999 store floats, others 16.16.
    static bool UsesFixedPoint(int sensorID);

    bool Init();
    bool CleanUp();
    void SetFile(const QString& file) { mFile = file; }
    QString GetFile() const { return mFile; }
    bool ResolveMacroInputs();
    bool IsLinearMeasurement(int measurementID) const;
    DataSheetMeasurement* FindLinearRootMeasurement(int measurementID) const;
    TypeDescriptor* FindSimpleCal() const;
    // Room for 32 in the caller's array; answers the count.
    int GetCalibrations(TypeDescriptor** descriptors) const;
    void CopyCalibrationValues(const DataSheet* other);
    bool IsExtCommandSupported(unsigned char command, unsigned char* size) const;
    void RemoveLocalStrings();

    // The XML form: Load replaces the record (false when a measurement's
    // type is unknown; the ones read before it stay); Save writes onto the
    // element and appends the children.
    bool Load(const QDomElement& element);
    bool Save(QDomElement& element) const;

    // The stored form kept in sensor memory and .sds files: at most 8,192
    // little-endian bytes with checksums and, from version 2.0 on, an
    // extension of short names, localized texts and supported commands.
    // Failures leave mLastError (0x81000001 too many measurements, ...02
    // length mismatch, ...03 out of room or malformed, ...04 checksum
    // missing, ...05 checksum mismatch, ...06 datasheet too long).
    static constexpr int sMaxStoredSize = 8192;
    bool Load(const QByteArray& bytes);
    bool Load(CMemParser* parser);
    // written receives every byte written, extension included.
    bool Save(CMemParser* parser, long* written);
    // Sizes the array to the bytes written (also after a failure).
    bool Save(QByteArray& bytes);
    // The complement of the 32-bit sum of the bytes.
    static quint32 ComputeChecksum(const void* data, long length);

    quint16 mSensorID = 0;
    quint16 mMaxDatasheet = 0;
    quint16 mMainLength = 0;
    quint16 mExtensionLength = 0;
    quint16 mClass = 0;
    std::array<char, 4> mVersion {};
    QString mModel;
    QByteArray mIcon;
    QString mName;
    QString mLocalizedName;
    quint16 mLanguageID = 0;
    quint32 mMinRate = 0;
    quint32 mMaxRate = 0;
    quint32 mDefaultRate = 0;
    quint32 mLatency = 0;
    quint32 mWarmup = 0;
    quint32 mStoredChecksum = 0;
    quint32 mLastError = 0;
    QList<DataSheetMeasurement*> mMeasurements;
    QList<QPair<quint8, quint8>> mSupportedCommands;
    bool mFixedPoint = true;
    QString mFile;

private:
    bool LoadExt(CMemParser* parser);
    bool SaveExt(CMemParser* parser);
};
