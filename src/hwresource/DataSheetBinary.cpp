// The stored (binary) form of a datasheet, as sensors keep it in their memory
// and .sds files hold it. All reads and writes go through a bounded cursor:
// nothing outside the buffer is touched, and running out of room is reported
// through the cursor's overflow flag.
#include "base/codec/CMemParser.h"
#include "hwresource/DataSheet.h"

#include <QtEndian>

#include <algorithm>

namespace DataSheetBinaryNs {

constexpr quint32 kTooManyMeasurements = 0x81000001;
constexpr quint32 kLengthMismatch = 0x81000002;
constexpr quint32 kMalformed = 0x81000003;
constexpr quint32 kChecksumMissing = 0x81000004;
constexpr quint32 kChecksumMismatch = 0x81000005;
constexpr quint32 kTooLong = 0x81000006;
constexpr int kMaxMeasurements = 32;
constexpr int kModelSize = 10;
constexpr int kIconSize = 32;
constexpr int kCommandEntrySize = 18;
constexpr int kMaxInputs = 16;

qint64 Position(const CMemParser& parser)
{
    return parser.mCursor - parser.mStart;
}

bool Overflowed(const CMemParser& parser)
{
    return parser.mOverflow != 0;
}

// A descriptor byte read into a signed field.
int SignedByte(CMemParser& parser)
{
    return int(qint8(quint8(parser.ReadUINT1() & 0xFF)));
}

double ReadNumber(CMemParser& parser, bool fixedPoint)
{
    return fixedPoint ? parser.ReadFixed() : parser.ReadFloat();
}

void WriteNumber(CMemParser& parser, double value, bool fixedPoint)
{
    if (fixedPoint)
        parser.WriteFixed(value);
    else
        parser.WriteFloat(value);
}

bool OwnerUsesFixedPoint(const TypeDescriptor& type)
{
    return type.mOwner == nullptr || type.mOwner->mOwner == nullptr || type.mOwner->mOwner->mFixedPoint;
}

// Parameters a kind-4 descriptor carries by its subkind.
int ParamsOfSubkind(int subkind)
{
    switch (subkind) {
    case 1:
    case 3:
    case 5:
    case 13:
    case 14:
        return 1;
    case 2:
    case 4:
    case 7:
        return 2;
    case 15:
        return 4;
    default:
        return 0;
    }
}

// The old (version 0.1 to 1.x) flags byte is a plain visibility flag.
bool HasOldFlags(int version)
{
    return version >= 1 && version <= 0x1FFFF;
}

// Moves the cursor to an offset, or marks an overflow when it lies beyond
// the buffer.
void MoveTo(CMemParser& parser, qint64 offset)
{
    if (offset < 0 || offset > parser.mEnd - parser.mStart) {
        parser.mOverflow = 1;
        return;
    }
    parser.mCursor = parser.mStart + offset;
}

} // namespace DataSheetBinaryNs

// ---- Type descriptor ----

bool TypeDescriptor::Load(CMemParser& parser)
{
    namespace Ns = DataSheetBinaryNs;
    const bool fixedPoint = Ns::OwnerUsesFixedPoint(*this);
    const int kind = Ns::SignedByte(parser);
    mKind = unsigned(quint8(kind));
    const int length = Ns::SignedByte(parser);
    mParams.clear();
    mInputs.clear();
    int params = 0;
    switch (kind) {
    case 0:
        mDataSize = 4;
        break;
    case 1:
    case 2:
        mDataSize = Ns::SignedByte(parser);
        break;
    case 3:
        mInputs.append(int(parser.ReadUINT2()));
        params = 4;
        break;
    case 4: {
        mInputs.append(int(parser.ReadUINT2()));
        const int subkind = Ns::SignedByte(parser);
        mSubkind = unsigned(subkind);
        params = Ns::ParamsOfSubkind(subkind);
        break;
    }
    case 5:
        mInputs.append(int(parser.ReadUINT2()));
        params = length >= 6 && length <= 127 ? (length - 2) / 4 : 0;
        break;
    case 6:
        parser.ReadAsciiString(mText);
        break;
    case 7: {
        mInputs.append(int(parser.ReadUINT2()));
        const unsigned int flags = parser.ReadUINT1() & 0xFF;
        for (int bit = 0; bit < 4; ++bit)
            mCalFlags[size_t(bit)] = (flags & (1u << bit)) != 0;
        params = 4;
        break;
    }
    case 8: {
        const int count = Ns::SignedByte(parser);
        for (int index = 0; index < std::min(count, Ns::kMaxInputs); ++index)
            mInputs.append(int(parser.ReadUINT2()));
        const int subkind = Ns::SignedByte(parser);
        mSubkind = unsigned(subkind);
        params = subkind == 8 ? 4 : 0;
        break;
    }
    default:
        break;
    }
    for (int index = 0; index < params && !Ns::Overflowed(parser); ++index)
        mParams.append(Ns::ReadNumber(parser, fixedPoint));
    return !Ns::Overflowed(parser);
}

bool TypeDescriptor::Save(CMemParser& parser) const
{
    namespace Ns = DataSheetBinaryNs;
    const bool fixedPoint = Ns::OwnerUsesFixedPoint(*this);
    // A kind that takes an input always stores one; an empty list stores 0.
    const unsigned int firstInput = mInputs.isEmpty() ? 0u : unsigned(mInputs.first());
    parser.WriteUINT1(mKind);
    const qint64 lengthOffset = Ns::Position(parser);
    parser.WriteUINT1(0);
    switch (mKind) {
    case 1:
    case 2:
        parser.WriteUINT1(unsigned(mDataSize));
        break;
    case 3:
    case 5:
        parser.WriteUINT2(firstInput);
        break;
    case 7: {
        parser.WriteUINT2(firstInput);
        unsigned int flags = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (mCalFlags[size_t(bit)])
                flags |= 1u << bit;
        parser.WriteUINT1(flags);
        break;
    }
    case 4:
        parser.WriteUINT2(firstInput);
        parser.WriteUINT1(mSubkind);
        break;
    case 6:
        parser.WriteAsciiString(mText);
        break;
    case 8:
        parser.WriteUINT1(unsigned(mInputs.size()));
        for (int index = 0; index < std::min(int(mInputs.size()), Ns::kMaxInputs); ++index)
            parser.WriteUINT2(unsigned(mInputs.at(index)));
        parser.WriteUINT1(mSubkind);
        break;
    default:
        break;
    }
    for (double param : mParams)
        Ns::WriteNumber(parser, param, fixedPoint);
    const qint64 written = Ns::Position(parser) - lengthOffset - 1;
    if (lengthOffset < parser.mEnd - parser.mStart)
        parser.mStart[lengthOffset] = static_cast<unsigned char>(written & 0xFF);
    return !Ns::Overflowed(parser);
}

// ---- Measurement record ----

bool DataSheetMeasurement::Load(CMemParser* parser)
{
    namespace Ns = DataSheetBinaryNs;
    if (parser == nullptr)
        return false;
    const bool fixedPoint = mOwner == nullptr || mOwner->mFixedPoint;
    const int version = mOwner != nullptr ? mOwner->GetVersion() : 0;
    mID = quint16(parser->ReadUINT2());
    parser->ReadAsciiString(mName);
    parser->ReadAsciiString(mUnits);
    if (!mType.Load(*parser))
        return false;
    const unsigned int flags = parser->ReadUINT1() & 0xFF;
    if (Ns::HasOldFlags(version)) {
        mVisibleSds = mVantrekDefault = flags != 0;
        mInternal = false;
        mVantrekDisplay = true;
    } else {
        mVisibleSds = (flags & 0x01) != 0;
        mInternal = (flags & 0x02) != 0;
        mVantrekDefault = (flags & 0x04) != 0;
        mVantrekDisplay = (flags & 0x08) != 0;
        mZeroOnRead = (flags & 0x40) != 0;
        mOffsetZero = (flags & 0x80) != 0;
    }
    mAccuracy = Ns::ReadNumber(*parser, fixedPoint);
    mPrecision = quint8(parser->ReadUINT1() & 0xFF);
    mDisplay = quint8(parser->ReadUINT1() & 0xFF);
    mMinimum = Ns::ReadNumber(*parser, fixedPoint);
    mMaximum = Ns::ReadNumber(*parser, fixedPoint);
    mTypicalMin = Ns::ReadNumber(*parser, fixedPoint);
    mTypicalMax = Ns::ReadNumber(*parser, fixedPoint);
    return !Ns::Overflowed(*parser);
}

bool DataSheetMeasurement::Save(CMemParser* parser) const
{
    namespace Ns = DataSheetBinaryNs;
    if (parser == nullptr)
        return false;
    const bool fixedPoint = mOwner == nullptr || mOwner->mFixedPoint;
    const int version = mOwner != nullptr ? mOwner->GetVersion() : 0;
    parser->WriteUINT2(mID);
    parser->WriteAsciiString(mName);
    parser->WriteAsciiString(mUnits);
    if (!mType.Save(*parser))
        return false;
    unsigned int flags = 0;
    if (Ns::HasOldFlags(version)) {
        flags = mVisibleSds ? 1 : 0;
    } else {
        flags = (mVisibleSds ? 0x01 : 0) | (mInternal ? 0x02 : 0) | (mVantrekDefault ? 0x04 : 0)
            | (mVantrekDisplay ? 0x08 : 0) | (mZeroOnRead ? 0x40 : 0) | (mOffsetZero ? 0x80 : 0);
    }
    parser->WriteUINT1(flags);
    Ns::WriteNumber(*parser, mAccuracy, fixedPoint);
    parser->WriteUINT1(mPrecision);
    parser->WriteUINT1(mDisplay);
    Ns::WriteNumber(*parser, mMinimum, fixedPoint);
    Ns::WriteNumber(*parser, mMaximum, fixedPoint);
    Ns::WriteNumber(*parser, mTypicalMin, fixedPoint);
    Ns::WriteNumber(*parser, mTypicalMax, fixedPoint);
    return !Ns::Overflowed(*parser);
}

// ---- Datasheet ----

quint32 DataSheet::ComputeChecksum(const void* data, long length)
{
    quint32 sum = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (long index = 0; bytes != nullptr && index < length; ++index)
        sum += bytes[index];
    return ~sum;
}

bool DataSheet::Load(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    CMemParser parser(copy);
    return Load(&parser);
}

bool DataSheet::Load(CMemParser* parser)
{
    namespace Ns = DataSheetBinaryNs;
    mLastError = 0;
    CleanUp();
    if (parser == nullptr) {
        mLastError = Ns::kMalformed;
        return false;
    }
    mSensorID = quint16(parser->ReadUINT2());
    mMaxDatasheet = quint16(parser->ReadUINT2());
    mMainLength = quint16(parser->ReadUINT2());
    mExtensionLength = quint16(parser->ReadUINT2());
    mClass = quint16(parser->ReadUINT2());
    for (char& character : mVersion)
        character = char(parser->ReadUINT1() & 0xFF);
    char model[Ns::kModelSize] = {};
    parser->ReadBuffer(model, Ns::kModelSize);
    mModel = QString::fromUtf8(model, int(qstrnlen(model, Ns::kModelSize))).trimmed();
    const int count = int(parser->ReadUINT2());
    mIcon = QByteArray(Ns::kIconSize, '\0');
    parser->ReadBuffer(mIcon.data(), Ns::kIconSize);
    parser->ReadAsciiString(mName);
    mMinRate = parser->ReadUINT4();
    mMaxRate = parser->ReadUINT4();
    mDefaultRate = parser->ReadUINT4();
    mLatency = parser->ReadUINT4();
    mWarmup = parser->ReadUINT4();
    mFixedPoint = UsesFixedPoint(mSensorID);

    if (mMainLength > sMaxStoredSize || mMainLength > mMaxDatasheet) {
        mLastError = Ns::kTooLong;
        return false;
    }
    if (count > Ns::kMaxMeasurements) {
        mLastError = Ns::kTooManyMeasurements;
        return false;
    }
    if (!Ns::Overflowed(*parser)) {
        for (int index = 0; index < count; ++index) {
            auto* measurement = new DataSheetMeasurement(this);
            mMeasurements.append(measurement);
            if (!measurement->Load(parser)) {
                mLastError = Ns::kMalformed;
                return false;
            }
        }
    }
    std::stable_sort(mMeasurements.begin(), mMeasurements.end(),
        [](const DataSheetMeasurement* left, const DataSheetMeasurement* right) {
            return left->mID < right->mID;
        });

    if (!Ns::Overflowed(*parser)) {
        mStoredChecksum = parser->ReadUINT4();
        if (Ns::Overflowed(*parser)) {
            mLastError = Ns::kChecksumMissing;
            return false;
        }
        const qint64 position = Ns::Position(*parser);
        if (ComputeChecksum(parser->mStart, long(position - 4)) != mStoredChecksum) {
            mLastError = Ns::kChecksumMismatch;
            return false;
        }
        if (quint16(mMainLength) != quint16(position)) {
            mLastError = Ns::kLengthMismatch;
            return false;
        }
    }
    if (GetVersion() >= 0x20000 && mExtensionLength >= 5)
        LoadExt(parser);
    ResolveMacroInputs();
    if (mLastError != 0)
        return false;
    if (Ns::Overflowed(*parser)) {
        mLastError = Ns::kMalformed;
        return false;
    }
    return true;
}

bool DataSheet::LoadExt(CMemParser* parser)
{
    namespace Ns = DataSheetBinaryNs;
    if (Ns::Overflowed(*parser))
        return false;
    const qint64 start = Ns::Position(*parser);
    const qint64 end = start + mExtensionLength - 4;
    while (Ns::Position(*parser) != end) {
        const int kind = int(parser->ReadUINT1() & 0xFF);
        const int bodyLength = int(parser->ReadUINT2());
        const qint64 bodyEnd = Ns::Position(*parser) + bodyLength;
        switch (kind) {
        case 3:
            while (!Ns::Overflowed(*parser) && Ns::Position(*parser) < bodyEnd) {
                DataSheetMeasurement* measurement = FindMeasurement(int(parser->ReadUINT2()));
                if (measurement != nullptr)
                    parser->ReadAsciiString(measurement->mShortName);
            }
            break;
        case 2:
            mLanguageID = quint16(parser->ReadUINT2());
            parser->ReadUnicodeString(mLocalizedName);
            while (!Ns::Overflowed(*parser) && Ns::Position(*parser) < bodyEnd) {
                DataSheetMeasurement* measurement = FindMeasurement(int(parser->ReadUINT2()));
                if (measurement == nullptr)
                    continue;
                parser->ReadUnicodeString(measurement->mLocalizedName);
                parser->ReadUnicodeString(measurement->mLocalizedUnits);
                parser->ReadUnicodeString(measurement->mLocalizedShortName);
            }
            break;
        case 1:
            while (!Ns::Overflowed(*parser) && Ns::Position(*parser) < bodyEnd
                && mSupportedCommands.size() < bodyLength / Ns::kCommandEntrySize) {
                const auto command = quint8(parser->ReadUINT1() & 0xFF);
                const auto size = quint8(parser->ReadUINT1() & 0xFF);
                char reserved[16];
                parser->ReadBuffer(reserved, int(sizeof reserved));
                if (Ns::Overflowed(*parser))
                    break;
                mSupportedCommands.append({ command, size });
            }
            break;
        default:
            Ns::MoveTo(*parser, bodyEnd);
            break;
        }
        if (Ns::Position(*parser) != bodyEnd || Ns::Overflowed(*parser))
            mLastError = Ns::kMalformed;
        if (Ns::Overflowed(*parser))
            return false;
        // A sub-block that runs past the end of the extension cannot reach
        // it again; the reader stops rather than read what follows.
        if (Ns::Position(*parser) > end) {
            mLastError = Ns::kMalformed;
            return false;
        }
    }
    if (mLastError != 0)
        return false;
    mStoredChecksum = parser->ReadUINT4();
    if (Ns::Overflowed(*parser)) {
        mLastError = Ns::kChecksumMissing;
        return false;
    }
    if (ComputeChecksum(parser->mStart + start, long(end - start)) != mStoredChecksum)
        mLastError = Ns::kChecksumMismatch;
    return mLastError == 0;
}

bool DataSheet::Save(CMemParser* parser, long* written)
{
    namespace Ns = DataSheetBinaryNs;
    mLastError = 0;
    if (parser == nullptr) {
        mLastError = Ns::kMalformed;
        return false;
    }
    mFixedPoint = UsesFixedPoint(mSensorID);
    parser->WriteUINT2(mSensorID);
    parser->WriteUINT2(mMaxDatasheet);
    parser->WriteUINT2(mMainLength);
    parser->WriteUINT2(mExtensionLength);
    parser->WriteUINT2(mClass);
    for (char character : mVersion)
        parser->WriteUINT1(quint8(character));
    QByteArray model = mModel.toLatin1().left(Ns::kModelSize);
    model.append(QByteArray(Ns::kModelSize - model.size(), '\0'));
    parser->WriteBuffer(model.constData(), Ns::kModelSize);
    parser->WriteUINT2(unsigned(mMeasurements.size()));
    QByteArray icon = mIcon.left(Ns::kIconSize);
    icon.append(QByteArray(Ns::kIconSize - icon.size(), '\0'));
    parser->WriteBuffer(icon.constData(), Ns::kIconSize);
    parser->WriteAsciiString(mName);
    parser->WriteUINT4(mMinRate);
    parser->WriteUINT4(mMaxRate);
    parser->WriteUINT4(mDefaultRate);
    parser->WriteUINT4(mLatency);
    parser->WriteUINT4(mWarmup);

    if (mMeasurements.size() > Ns::kMaxMeasurements) {
        mLastError = Ns::kTooManyMeasurements;
        return false;
    }
    std::stable_sort(mMeasurements.begin(), mMeasurements.end(),
        [](const DataSheetMeasurement* left, const DataSheetMeasurement* right) {
            return left->mID < right->mID;
        });
    for (const DataSheetMeasurement* measurement : qAsConst(mMeasurements)) {
        if (!measurement->Save(parser)) {
            mLastError = Ns::kMalformed;
            if (written != nullptr)
                *written = long(Ns::Position(*parser));
            return false;
        }
    }
    if (!Ns::Overflowed(*parser)) {
        mMainLength = quint16(Ns::Position(*parser) + 4);
        parser->WriteUINT2(mMainLength, 4);
    }
    const qint64 checksumOffset = Ns::Position(*parser);
    parser->WriteUINT4(0);
    if (!Ns::Overflowed(*parser) && GetVersion() >= 0x20000)
        SaveExt(parser);
    parser->WriteUINT4(ComputeChecksum(parser->mStart, long(checksumOffset)), unsigned(checksumOffset));
    if (written != nullptr)
        *written = long(Ns::Position(*parser));
    if (Ns::Overflowed(*parser)) {
        mLastError = Ns::kMalformed;
        return false;
    }
    return mLastError == 0;
}

bool DataSheet::SaveExt(CMemParser* parser)
{
    namespace Ns = DataSheetBinaryNs;
    const qint64 start = Ns::Position(*parser);
    // One sub-block: kind, a length patched once the body is written.
    const auto block = [parser](int kind, const auto& body) {
        parser->WriteUINT1(unsigned(kind));
        const qint64 lengthOffset = Ns::Position(*parser);
        parser->WriteUINT2(0);
        body();
        parser->WriteUINT2(unsigned(Ns::Position(*parser) - lengthOffset - 2), unsigned(lengthOffset));
    };
    block(3, [this, parser]() {
        for (const DataSheetMeasurement* measurement : qAsConst(mMeasurements)) {
            parser->WriteUINT2(measurement->mID);
            parser->WriteAsciiString(measurement->mShortName);
        }
    });
    if (mLanguageID != 0) {
        block(2, [this, parser]() {
            parser->WriteUINT2(mLanguageID);
            parser->WriteUnicodeString(mLocalizedName);
            for (const DataSheetMeasurement* measurement : qAsConst(mMeasurements)) {
                parser->WriteUINT2(measurement->mID);
                parser->WriteUnicodeString(measurement->mLocalizedName);
                parser->WriteUnicodeString(measurement->mLocalizedUnits);
                parser->WriteUnicodeString(measurement->mLocalizedShortName);
            }
        });
    }
    if (!mSupportedCommands.isEmpty()) {
        block(1, [this, parser]() {
            const char reserved[16] = {};
            for (const auto& command : qAsConst(mSupportedCommands)) {
                parser->WriteUINT1(command.first);
                parser->WriteUINT1(command.second);
                parser->WriteBuffer(reserved, int(sizeof reserved));
            }
        });
    }
    if (!Ns::Overflowed(*parser)) {
        mExtensionLength = quint16(Ns::Position(*parser) - start + 4);
        parser->WriteUINT2(mExtensionLength, 6);
    }
    parser->WriteUINT4(ComputeChecksum(parser->mStart + start, long(Ns::Position(*parser) - start)));
    return true;
}

bool DataSheet::Save(QByteArray& bytes)
{
    bytes = QByteArray(sMaxStoredSize, '\0');
    CMemParser parser(bytes);
    const bool saved = Save(&parser, nullptr);
    bytes.resize(int(parser.mCursor - parser.mStart));
    return saved;
}
