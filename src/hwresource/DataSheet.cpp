#include "hwresource/DataSheet.h"

#include "hwresource/ZHWResourceInfo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

namespace DataSheetNs {

const char* const sSubkind4Names[16]
    = { nullptr, "Smooth", "Rate", "USoundPos", "RotaryPos", "Derivative", "Absorbance", "LinearConv",
          nullptr, nullptr, nullptr, nullptr, nullptr, "Temperature", "KVTemperature", "Period" };
const char* const sDisplayNames[5] = { "None", "Digits", "Graph", "Table", "Meter" };

int Int(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

bool Bool(const QDomElement& element, const char* name)
{
    return Int(element, name) != 0;
}

double Real(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toDouble();
}

QStringList Parts(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

quint32 RateCode(const QString& text)
{
    if (text.size() >= 2 && text.endsWith(QLatin1String("Hz")))
        return quint32(text.left(text.size() - 2).toInt());
    if (text.endsWith(QLatin1Char('s')))
        return quint32(text.left(text.size() - 1).toInt()) | 0x80000000u;
    return 0;
}

QString RateText(quint32 code)
{
    if ((code & 0x80000000u) == 0)
        return QStringLiteral("%1Hz").arg(int(code));
    return QStringLiteral("%1s").arg(int(code & 0x7FFFFFFFu));
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Replaces the lowest-numbered place marker, as QString::arg does.
QString WithOrdinal(const QString& text, int ordinal)
{
    return text.contains(QLatin1Char('%')) ? text.arg(ordinal) : text;
}

} // namespace DataSheetNs

bool TypeDescriptor::Load(const QDomElement& element)
{
    const QString type = element.attribute(QStringLiteral("Type"));
    if (type == QLatin1String("Direct")) {
        mKind = 0;
        mDataSize = 4;
    } else if (type == QLatin1String("RawAnalog") || type == QLatin1String("RawDigital")) {
        mKind = type == QLatin1String("RawAnalog") ? 1 : 2;
        mDataSize = DataSheetNs::Int(element, "DataSize");
    } else if (type == QLatin1String("UserCal")) {
        mKind = 7;
        const QStringList flags = DataSheetNs::Parts(element, "CalFlags");
        if (flags.size() == 4)
            for (int k = 0; k < 4; ++k)
                mCalFlags[size_t(k)] = flags[k].toInt() != 0;
    } else if (type == QLatin1String("FactoryCal")) {
        mKind = 3;
    } else if (type == QLatin1String("TwoInputCombo") || type == QLatin1String("TwoInputVector")
        || type == QLatin1String("ThreeInputVector")) {
        mKind = 8;
        mSubkind = type == QLatin1String("TwoInputCombo") ? 8
            : type == QLatin1String("TwoInputVector")     ? 9
                                                          : 10;
    } else {
        bool found = false;
        for (unsigned int subkind = 0; subkind < 16 && !found; ++subkind) {
            if (DataSheetNs::sSubkind4Names[subkind] != nullptr
                && type == QLatin1String(DataSheetNs::sSubkind4Names[subkind])) {
                mKind = 4;
                mSubkind = subkind;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    mParams.clear();
    mInputs.clear();
    for (const QString& part : DataSheetNs::Parts(element, "Params"))
        mParams.append(part.toDouble());
    for (const QString& part : DataSheetNs::Parts(element, "Inputs"))
        if (mInputs.size() < 16)
            mInputs.append(int(part.toDouble()));
    return true;
}

bool TypeDescriptor::Save(QDomElement& element) const
{
    switch (mKind) {
    case 0:
        element.setAttribute(QStringLiteral("Type"), QStringLiteral("Direct"));
        element.setAttribute(QStringLiteral("DataSize"), QStringLiteral("4"));
        break;
    case 1:
    case 2:
        element.setAttribute(
            QStringLiteral("Type"), mKind == 1 ? QStringLiteral("RawAnalog") : QStringLiteral("RawDigital"));
        element.setAttribute(QStringLiteral("DataSize"), mDataSize);
        break;
    case 3:
        element.setAttribute(QStringLiteral("Type"), QStringLiteral("FactoryCal"));
        break;
    case 4: {
        const char* name = mSubkind < 16 ? DataSheetNs::sSubkind4Names[mSubkind] : nullptr;
        element.setAttribute(
            QStringLiteral("Type"), name != nullptr ? QLatin1String(name) : QLatin1String("Unknown"));
        break;
    }
    case 7:
        element.setAttribute(QStringLiteral("Type"), QStringLiteral("UserCal"));
        element.setAttribute(QStringLiteral("CalFlags"),
            QStringLiteral("%1,%2,%3,%4")
                .arg(int(mCalFlags[0]))
                .arg(int(mCalFlags[1]))
                .arg(int(mCalFlags[2]))
                .arg(int(mCalFlags[3])));
        break;
    case 8: {
        const char* names[] = { "TwoInputCombo", "TwoInputVector", "ThreeInputVector" };
        element.setAttribute(QStringLiteral("Type"),
            mSubkind >= 8 && mSubkind <= 10 ? QLatin1String(names[mSubkind - 8]) : QLatin1String("Unknown"));
        break;
    }
    default:
        break;
    }
    if (!mParams.isEmpty()) {
        QStringList parts;
        for (double param : mParams)
            parts.append(QString::number(param, 'g', 6));
        element.setAttribute(QStringLiteral("Params"), parts.join(QLatin1Char(',')));
    }
    if (!mInputs.isEmpty()) {
        QStringList parts;
        for (int input : mInputs)
            parts.append(QString::number(input));
        element.setAttribute(QStringLiteral("Inputs"), parts.join(QLatin1Char(',')));
    }
    return true;
}

bool DataSheetMeasurement::Load(const QDomElement& element)
{
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    mID = quint16(DataSheetNs::Int(element, "ID"));
    const QString nameTag = element.attribute(QStringLiteral("NameTag"));
    mName = texts->GetEnglishSensorMeasurementName(nameTag);
    mLocalizedName = texts->GetLocalizedGenericMeasurementName(nameTag);
    const QString unitType = element.attribute(QStringLiteral("UnitType"));
    mUnits = texts->GetEnglishUnitName(unitType);
    mLocalizedUnits = texts->GetLocalizedUnitName(unitType);
    const QString shortNameTag = element.attribute(QStringLiteral("ShortNameTag"));
    mShortName = texts->GetEnglishSensorMeasurementName(shortNameTag);
    mLocalizedShortName = texts->GetLocalizedSensorMeasurementName(shortNameTag);
    const int ordinal = DataSheetNs::Int(element, "Ordinal");
    if (ordinal != 0) {
        mName = DataSheetNs::WithOrdinal(mName, ordinal);
        mLocalizedName = DataSheetNs::WithOrdinal(mLocalizedName, ordinal);
        mShortName = DataSheetNs::WithOrdinal(mShortName, ordinal);
        mLocalizedShortName = DataSheetNs::WithOrdinal(mLocalizedShortName, ordinal);
    }
    if (!mType.Load(element))
        return false;
    mVisibleSds = DataSheetNs::Bool(element, "VisibleSds");
    mInternal = DataSheetNs::Bool(element, "Internal");
    mVantrekDefault = DataSheetNs::Bool(element, "VantrekDefault");
    mVantrekDisplay = DataSheetNs::Bool(element, "VantrekDisplay");
    mZeroOnRead = DataSheetNs::Bool(element, "ZeroOnRead");
    mOffsetZero = DataSheetNs::Bool(element, "OffsetZero");
    mAccuracy = DataSheetNs::Real(element, "Accuracy");
    mPrecision = quint8(DataSheetNs::Int(element, "Precision"));
    mMinimum = DataSheetNs::Real(element, "Minimum");
    mMaximum = DataSheetNs::Real(element, "Maximum");
    mTypicalMin = DataSheetNs::Real(element, "TypicalMin");
    mTypicalMax = DataSheetNs::Real(element, "TypicalMax");
    const QString display = element.attribute(QStringLiteral("Display"));
    mDisplay = display == QLatin1String("Graph") ? 2
        : display == QLatin1String("Digits")     ? 1
        : display == QLatin1String("Meter")      ? 4
        : display == QLatin1String("Table")      ? 3
                                                 : 0;
    return true;
}

bool DataSheetMeasurement::Save(QDomElement& element) const
{
    mType.Save(element);
    element.setAttribute(QStringLiteral("ID"), int(mID));
    element.setAttribute(QStringLiteral("Name"), mName);
    element.setAttribute(QStringLiteral("Units"), mUnits);
    element.setAttribute(QStringLiteral("VisibleSds"), int(mVisibleSds));
    element.setAttribute(QStringLiteral("Internal"), int(mInternal));
    element.setAttribute(QStringLiteral("VantrekDefault"), int(mVantrekDefault));
    element.setAttribute(QStringLiteral("VantrekDisplay"), int(mVantrekDisplay));
    element.setAttribute(QStringLiteral("ZeroOnRead"), int(mZeroOnRead));
    element.setAttribute(QStringLiteral("OffsetZero"), int(mOffsetZero));
    element.setAttribute(QStringLiteral("Accuracy"), mAccuracy);
    element.setAttribute(QStringLiteral("Precision"), int(mPrecision));
    element.setAttribute(QStringLiteral("Display"),
        mDisplay <= 4 ? QLatin1String(DataSheetNs::sDisplayNames[mDisplay]) : QLatin1String("Unknown"));
    element.setAttribute(QStringLiteral("Minimum"), mMinimum);
    element.setAttribute(QStringLiteral("Maximum"), mMaximum);
    element.setAttribute(QStringLiteral("TypicalMin"), mTypicalMin);
    element.setAttribute(QStringLiteral("TypicalMax"), mTypicalMax);
    return true;
}

DataSheet::~DataSheet()
{
    qDeleteAll(mMeasurements);
}

int DataSheet::GetVersion(const char* text)
{
    if (text == nullptr)
        return 0;
    unsigned int major = 0;
    unsigned int minor = 0;
    bool afterPoint = false;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            unsigned int& number = afterPoint ? minor : major;
            number = number * 10 + static_cast<unsigned int>(c - '0');
        }
    }
    // At most four digits each: no overflow; the major keeps its low 16 bits.
    return static_cast<int>(((major & 0xFFFFu) << 16) + minor);
}

int DataSheet::GetVersion() const
{
    char text[5] = { mVersion[0], mVersion[1], mVersion[2], mVersion[3], '\0' };
    return GetVersion(text);
}

QDomElement DataSheet::FindMeasurement(QDomElement& sensorElement, int measurementID)
{
    for (QDomElement child = sensorElement.firstChildElement(QStringLiteral("Measurement")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Measurement"))) {
        bool ok = false;
        const int id = child.attribute(QStringLiteral("ID")).toInt(&ok, 10);
        if (ok && id == measurementID)
            return child;
    }
    return QDomElement();
}

DataSheetMeasurement* DataSheet::FindMeasurement(int measurementID) const
{
    for (DataSheetMeasurement* measurement : mMeasurements)
        if (measurement->mID == measurementID)
            return measurement;
    return nullptr;
}

DataSheetMeasurement* DataSheet::GetMeasurement(int position) const
{
    return position >= 0 && position < mMeasurements.size() ? mMeasurements[position] : nullptr;
}

bool DataSheet::UsesFixedPoint(int sensorID)
{
    return !((sensorID >= 20000 && sensorID <= 20999) || (sensorID >= 30000 && sensorID <= 30999));
}

bool DataSheet::Init()
{
    mSensorID = mMaxDatasheet = mMainLength = mExtensionLength = mClass = 0;
    mVersion = {};
    mLanguageID = 0;
    mMinRate = mMaxRate = mDefaultRate = mLatency = mWarmup = 0;
    mLastError = 0;
    mFixedPoint = true;
    return true;
}

bool DataSheet::CleanUp()
{
    mModel.clear();
    mIcon.clear();
    mName.clear();
    mLocalizedName.clear();
    qDeleteAll(mMeasurements);
    mMeasurements.clear();
    mSupportedCommands.clear();
    return true;
}

bool DataSheet::ResolveMacroInputs()
{
    for (DataSheetMeasurement* measurement : qAsConst(mMeasurements)) {
        TypeDescriptor& type = measurement->mType;
        type.mResolvedInput = nullptr;
        const bool resolvable = type.mKind == 3 || type.mKind == 4 || type.mKind == 5 || type.mKind == 7;
        if (resolvable && !type.mInputs.isEmpty())
            type.mResolvedInput = FindMeasurement(type.mInputs.first());
    }
    return true;
}

bool DataSheet::IsLinearMeasurement(int measurementID) const
{
    const DataSheetMeasurement* measurement = FindMeasurement(measurementID);
    if (measurement == nullptr)
        return false;
    const TypeDescriptor& type = measurement->mType;
    if (mSensorID == 207 && (type.mSubkind == 4 || type.mKind == 3))
        return false;
    return type.mKind == 3 || type.mKind == 7 || (type.mKind == 4 && type.mSubkind == 7);
}

DataSheetMeasurement* DataSheet::FindLinearRootMeasurement(int measurementID) const
{
    DataSheetMeasurement* current = FindMeasurement(measurementID);
    if (current == nullptr || !IsLinearMeasurement(measurementID))
        return current;
    for (int step = 1; step <= 100; ++step) {
        if (current->mType.mInputs.isEmpty())
            return step == 100 ? nullptr : current;
        current = FindMeasurement(current->mType.mInputs.first());
        if (current == nullptr)
            return nullptr;
        if (step == 100)
            return current;
    }
    return nullptr;
}

TypeDescriptor* DataSheet::FindSimpleCal() const
{
    for (DataSheetMeasurement* measurement : mMeasurements)
        if (measurement->mType.mKind == 3)
            return &measurement->mType;
    return nullptr;
}

int DataSheet::GetCalibrations(TypeDescriptor** descriptors) const
{
    int count = 0;
    for (DataSheetMeasurement* measurement : mMeasurements)
        if (measurement->mType.mKind == 3 && count < 32)
            descriptors[count++] = &measurement->mType;
    return count;
}

void DataSheet::CopyCalibrationValues(const DataSheet* other)
{
    if (other == nullptr)
        return;
    for (int i = 0; i < mMeasurements.size() && i < other->mMeasurements.size(); ++i) {
        TypeDescriptor& mine = mMeasurements[i]->mType;
        const TypeDescriptor& theirs = other->mMeasurements[i]->mType;
        if (mine.mKind != 3 || theirs.mKind != 3)
            continue;
        // A descriptor with fewer than four parameters copies what both have.
        for (int k = 0; k < 4 && k < mine.mParams.size() && k < theirs.mParams.size(); ++k)
            mine.mParams[k] = theirs.mParams[k];
    }
}

bool DataSheet::IsExtCommandSupported(unsigned char command, unsigned char* size) const
{
    for (const auto& entry : mSupportedCommands) {
        if (entry.first == command) {
            if (size != nullptr)
                *size = entry.second;
            return true;
        }
    }
    return false;
}

void DataSheet::RemoveLocalStrings()
{
    mLanguageID = 0;
    mLocalizedName.clear();
    for (DataSheetMeasurement* measurement : qAsConst(mMeasurements)) {
        measurement->mLocalizedName.clear();
        measurement->mLocalizedUnits.clear();
        measurement->mLocalizedShortName.clear();
    }
}

bool DataSheet::Load(const QDomElement& element)
{
    CleanUp();
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    mSensorID = quint16(DataSheetNs::Int(element, "ID"));
    mFixedPoint = UsesFixedPoint(mSensorID);
    mMaxDatasheet = quint16(DataSheetNs::Int(element, "MaxDatasheet"));
    mClass = quint16(DataSheetNs::Int(element, "Class"));
    mModel = element.attribute(QStringLiteral("Model")).trimmed();
    const QString tag = element.attribute(QStringLiteral("Tag"));
    mName = texts->GetEnglishSensorName(tag);
    mLocalizedName = texts->GetLocalizedSensorName(tag);
    mLatency = quint32(element.attribute(QStringLiteral("Latency")).toUInt());
    mWarmup = quint32(element.attribute(QStringLiteral("Warmup")).toUInt());
    mLanguageID = quint16(DataSheetNs::Int(element, "LanguageID"));
    const QString version = element.attribute(QStringLiteral("Version"));
    mVersion = {};
    for (int i = 0; i < 4 && i < version.size(); ++i)
        mVersion[size_t(i)] = version[i].unicode() <= 0xFF ? char(version[i].unicode()) : '\0';
    const QString icon = element.attribute(QStringLiteral("Icon"));
    if (icon.size() >= 64) {
        mIcon = QByteArray(32, '\0');
        for (int k = 0; k < 32; ++k) {
            // The value of the leading hexadecimal digits of the pair.
            int value = 0;
            for (int d = 0; d < 2; ++d) {
                const int digit = DataSheetNs::HexDigit(icon[2 * k + d]);
                if (digit < 0)
                    break;
                value = value * 16 + digit;
            }
            mIcon[k] = char(value);
        }
    }
    mMinRate = DataSheetNs::RateCode(element.attribute(QStringLiteral("MinRate")));
    mMaxRate = DataSheetNs::RateCode(element.attribute(QStringLiteral("MaxRate")));
    mDefaultRate = DataSheetNs::RateCode(element.attribute(QStringLiteral("DefaultRate")));
    for (QDomElement child = element.firstChildElement(QStringLiteral("Measurement")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Measurement"))) {
        auto* measurement = new DataSheetMeasurement(this);
        if (!measurement->Load(child)) {
            delete measurement;
            return false;
        }
        mMeasurements.append(measurement);
    }
    return true;
}

bool DataSheet::Save(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("ID"), int(mSensorID));
    element.setAttribute(QStringLiteral("MaxDatasheet"), int(mMaxDatasheet));
    element.setAttribute(QStringLiteral("FloatParams"), UsesFixedPoint(mSensorID) ? 0 : 1);
    element.setAttribute(QStringLiteral("Class"), int(mClass));
    const int version = GetVersion();
    element.setAttribute(
        QStringLiteral("Version"), QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xFFFF));
    element.setAttribute(QStringLiteral("Model"), mModel);
    element.setAttribute(QStringLiteral("Name"), mName);
    element.setAttribute(QStringLiteral("Latency"), QString::number(mLatency));
    element.setAttribute(QStringLiteral("Warmup"), QString::number(mWarmup));
    QByteArray icon = mIcon.left(32);
    icon.append(QByteArray(32 - icon.size(), '\0'));
    element.setAttribute(QStringLiteral("Icon"), QString::fromLatin1(icon.toHex()));
    element.setAttribute(QStringLiteral("MinRate"), DataSheetNs::RateText(mMinRate));
    element.setAttribute(QStringLiteral("MaxRate"), DataSheetNs::RateText(mMaxRate));
    element.setAttribute(QStringLiteral("DefaultRate"), DataSheetNs::RateText(mDefaultRate));
    QDomDocument document = element.ownerDocument();
    for (const DataSheetMeasurement* measurement : mMeasurements) {
        QDomElement child = document.createElement(QStringLiteral("Measurement"));
        element.appendChild(child);
        measurement->Save(child);
    }
    for (const auto& command : mSupportedCommands) {
        QDomElement child = document.createElement(QStringLiteral("SupportedCmd"));
        child.setAttribute(QStringLiteral("ID"), int(command.first));
        child.setAttribute(QStringLiteral("Size"), int(command.second));
        element.appendChild(child);
    }
    return true;
}
