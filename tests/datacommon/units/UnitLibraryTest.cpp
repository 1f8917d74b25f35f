// The unit table shipped in resources/Sensors/datasheets.xml: its shape, the codes the
// program relies on, and conversions checked against known physical values.

#include "datacommon/units/ZUnitManager.h"

#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace UnitLibraryTestNs {

using U = ZData::UnitType::Enum;

struct LibraryUnits
{
    QHash<QString, int> codeOfTag;
    QDomDocument document;
};

const LibraryUnits& Shipped()
{
    static const LibraryUnits units = [] {
        LibraryUnits result;
        QFile file(QStringLiteral(LORVANTA_SOURCE_DIR "/resources/Sensors/datasheets.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(result.document.setContent(&file));
        const QDomElement section
            = result.document.documentElement().firstChildElement(QStringLiteral("Units"));
        for (QDomElement g = section.firstChildElement(QStringLiteral("UnitGroup")); !g.isNull();
             g = g.nextSiblingElement(QStringLiteral("UnitGroup"))) {
            for (QDomElement u = g.firstChildElement(QStringLiteral("Unit")); !u.isNull();
                 u = u.nextSiblingElement(QStringLiteral("Unit"))) {
                result.codeOfTag.insert(u.attribute(QStringLiteral("Tag")),
                    g.attribute(QStringLiteral("ID")).toInt() * 256
                        + u.attribute(QStringLiteral("ID")).toInt());
            }
        }
        return result;
    }();
    return units;
}

U CodeOf(const char* tag)
{
    const auto found = Shipped().codeOfTag.constFind(QString::fromUtf8(tag));
    EXPECT_NE(found, Shipped().codeOfTag.constEnd()) << tag;
    return static_cast<U>(found == Shipped().codeOfTag.constEnd() ? -1 : found.value());
}

constexpr double kPi = 3.14159265358979323846;

// Relative to the value; absolute near zero.
double Tolerance(double expected)
{
    return expected == 0.0 ? 1e-12 : 1e-9 * std::fabs(expected);
}

void LoadShippedTable()
{
    ZModuleInstance::SetCommonResourcePath(QStringLiteral(LORVANTA_SOURCE_DIR "/resources"));
    ASSERT_TRUE(ZUnitManager::Initialize());
}

TEST(UnitLibraryTest, GroupsAreWellFormed)
{
    const QDomElement section
        = Shipped().document.documentElement().firstChildElement(QStringLiteral("Units"));
    ASSERT_FALSE(section.isNull());
    QSet<int> groups;
    QSet<QString> tags;
    int unitCount = 0;
    for (QDomElement g = section.firstChildElement(QStringLiteral("UnitGroup")); !g.isNull();
         g = g.nextSiblingElement(QStringLiteral("UnitGroup"))) {
        const int id = g.attribute(QStringLiteral("ID")).toInt();
        SCOPED_TRACE(id);
        EXPECT_FALSE(groups.contains(id)) << "group listed twice";
        groups.insert(id);
        EXPECT_TRUE(id >= 0 && id < 0x80);
        EXPECT_FALSE(g.attribute(QStringLiteral("Tag")).isEmpty());

        QSet<QString> groupTags;
        int expectedIndex = 0;
        for (QDomElement u = g.firstChildElement(QStringLiteral("Unit")); !u.isNull();
             u = u.nextSiblingElement(QStringLiteral("Unit")), ++expectedIndex) {
            const QString tag = u.attribute(QStringLiteral("Tag"));
            SCOPED_TRACE(tag.toStdString());
            // Consecutive from 0, or the units after a gap vanish from unit menus.
            EXPECT_EQ(u.attribute(QStringLiteral("ID")).toInt(), expectedIndex);
            EXPECT_FALSE(tag.isEmpty());
            EXPECT_FALSE(tags.contains(tag)) << "tag used twice in the library";
            tags.insert(tag);
            groupTags.insert(tag);
            bool scaleOk = false, offsetOk = false;
            const double scale = u.attribute(QStringLiteral("Scale")).toDouble(&scaleOk);
            const double offset = u.attribute(QStringLiteral("Offset")).toDouble(&offsetOk);
            EXPECT_TRUE(scaleOk && offsetOk && std::isfinite(scale) && scale > 0 && std::isfinite(offset));
            if (expectedIndex == 0) {
                EXPECT_EQ(scale, 1.0);
                EXPECT_EQ(offset, 0.0);
            }
            ++unitCount;
        }
        EXPECT_GE(expectedIndex, 1);
        EXPECT_LE(expectedIndex, 20) << "only 20 units of a group are listed";
        for (const char* attribute : { "Default", "USDefault" }) {
            if (g.hasAttribute(QString::fromLatin1(attribute))) {
                EXPECT_TRUE(groupTags.contains(g.attribute(QString::fromLatin1(attribute)))) << attribute;
            }
        }
    }
    EXPECT_FALSE(groups.contains(0x80));
    EXPECT_EQ(Shipped().codeOfTag.size(), unitCount);
}

TEST(UnitLibraryTest, HoldsTheCodesTheProgramReliesOn)
{
    LoadShippedTable();
    const int fixedCodes[] = {
        0x0000, 0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0500, 0x0501, 0x0502, 0x0503, 0x0504,
        0x0506, 0x0507, 0x0508, 0x0600, 0x0601, 0x0800, 0x0801, 0x0802, 0x0803, 0x0804, 0x0805, 0x0806,
        0x0807, 0x0900, 0x0901, 0x0902, 0x0903, 0x0904, 0x0905, 0x0906, 0x0907, 0x0908, 0x0909, 0x0A00,
        0x0A01, 0x0B00, 0x0B01, 0x0C00, 0x0C01, 0x1F00, 0x1F01, 0x1F02, 0x1F03,
        0x2900, // kilograms: the masses among the registered physical constants
    };
    for (int code : fixedCodes) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        EXPECT_EQ(ZUnitManager::GetUnitInfo(static_cast<U>(code)).unitType, static_cast<U>(code));
        // Every one shows up in its group's unit list.
        QList<ZData::UnitInfo> list;
        ZUnitManager::GetUnitInfoListForMeasurement(static_cast<U>(code), list);
        bool listed = false;
        for (const auto& info : list)
            listed = listed || info.unitType == code;
        EXPECT_TRUE(listed);
    }

    // Code and tag pairs that other parts of the program name.
    struct Named
    {
        int code;
        const char* tag;
    };
    const Named named[] = {
        { 0x0000, "Unitless" },
        { 0x0100, "s" },
        { 0x0101, "ms" },
        { 0x0103, "minutes" },
        { 0x0500, "m" },
        { 0x0501, "cm" },
        { 0x0503, "in" },
        { 0x0504, "ft" },
        { 0x0508, "nm" },
        { 0x0600, "N" },
        { 0x0601, "lbs" },
        { 0x0800, "ms2" },
        { 0x0801, "grav" },
        { 0x0900, "mps" },
        { 0x0903, "mph" },
        { 0x0A00, "rad" },
        { 0x0A01, "Deg" },
        { 0x1F00, "Hz" },
        { 0x2900, "kg" },
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.tag);
        EXPECT_EQ(CodeOf(n.tag), n.code);
    }
}

TEST(UnitLibraryTest, HoldsEveryTagThatDatasheetImportProduces)
{
    // The unit tags that imported sensor datasheets carry; each must name a unit.
    const char* const importTags[] = {
        "Unitless",
        "A",
        "BeatsPerMin",
        "BreathPerMin",
        "C",
        "CountsPerSample",
        "Deg",
        "DegC",
        "DegF",
        "F",
        "Hz",
        "J",
        "Js",
        "K",
        "L",
        "Lps",
        "MicroC",
        "N",
        "NTU",
        "Nm",
        "Nm2",
        "Nm\u00b2",
        "Percentmax",
        "Percentofscalemax",
        "V",
        "W",
        "Ws",
        "atm",
        "cfm",
        "cm",
        "counts",
        "dBA",
        "dBC",
        "days",
        "degps",
        "degps2",
        "drops",
        "eV",
        "eVs",
        "feet",
        "fps",
        "ft",
        "ft3",
        "gauss",
        "gpm3",
        "grav",
        "hPa",
        "hours",
        "in",
        "inHg",
        "kPa",
        "kWh",
        "kg",
        "knots",
        "kph",
        "lbs",
        "lux",
        "m",
        "mA",
        "mBar",
        "mF",
        "mL",
        "mV",
        "mgpL",
        "mil",
        "minutes",
        "mm",
        "mmHg",
        "mph",
        "mps",
        "ms",
        "ms2",
        "mtesla",
        "nC",
        "nF",
        "od",
        "pF",
        "percent",
        "ppm",
        "ppt",
        "psi",
        "pulses",
        "rad",
        "radps",
        "radps2",
        "respirationsmin",
        "s",
        "tesla",
        "torr",
        "uC",
        "uF",
        "uSpcm",
        "uWpm2",
        "us",
        "wpm2",
    };
    for (const char* tag : importTags) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(Shipped().codeOfTag.contains(QString::fromUtf8(tag)));
    }
}

TEST(UnitLibraryTest, ConvertsKnownPhysicalValues)
{
    LoadShippedTable();
    struct Case
    {
        const char* from;
        const char* to;
        double value;
        double expected;
    };
    const Case cases[] = {
        // temperature, with offsets
        { "DegC", "DegF", 100, 212 },
        { "DegC", "K", 100, 373.15 },
        { "DegF", "K", 212, 373.15 },
        { "DegC", "DegF", -40, -40 },
        { "K", "DegC", 0, -273.15 },
        { "K", "DegF", 0, -459.67 },
        { "DegF", "DegC", 98.6, 37 },
        // pressure
        { "atm", "kPa", 1, 101.325 },
        { "atm", "Pa", 1, 101325 },
        { "mmHg", "Pa", 1, 133.322387415 },
        { "atm", "torr", 1, 760 },
        { "atm", "psi", 1, 14.6959487755 },
        { "bar", "kPa", 1, 100 },
        { "psi", "kPa", 1, 6.894757293168 },
        { "inHg", "Pa", 1, 3386.389 },
        { "hPa", "mBar", 1013.25, 1013.25 },
        { "Nm2", "Pa", 5, 5 },
        // length
        { "in", "cm", 1, 2.54 },
        { "ft", "in", 1, 12 },
        { "mi", "km", 1, 1.609344 },
        { "yd", "m", 1, 0.9144 },
        { "nm", "um", 500, 0.5 },
        { "mil", "mm", 1, 0.0254 },
        { "feet", "ft", 3, 3 },
        // time, velocity, acceleration, force, mass
        { "hours", "s", 1, 3600 },
        { "days", "minutes", 1, 1440 },
        { "us", "ms", 250, 0.25 },
        { "mph", "mps", 60, 26.8224 },
        { "knots", "kph", 1, 1.852 },
        { "mps", "fps", 1, 3.280839895 },
        { "grav", "ms2", 1, 9.80665 },
        { "grav", "fts2", 1, 32.17404856 },
        { "cms2", "ms2", 250, 2.5 },
        { "lbs", "N", 1, 4.4482216152605 },
        { "lbm", "kg", 1, 0.45359237 },
        { "oz", "g", 16, 453.59237 },
        { "kg", "mg", 0.002, 2000 },
        // angles
        { "rad", "Deg", kPi, 180 },
        { "radps", "rpm", 2 * kPi, 60 },
        { "degps2", "radps2", 180, kPi },
        // energy and action
        { "kcal", "J", 1, 4184 },
        { "cal", "J", 1, 4.184 },
        { "eV", "J", 1, 1.602176634e-19 },
        { "kWh", "J", 1, 3.6e6 },
        { "Ws", "J", 7, 7 },
        { "kJ", "mJ", 1, 1e6 },
        { "eVs", "Js", 4.135667696e-15, 6.62607015e-34 },
        // electricity and magnetism
        { "V", "mV", 1.5, 1500 },
        { "uV", "V", 250, 0.00025 },
        { "A", "mA", 0.02, 20 },
        { "nA", "uA", 1500, 1.5 },
        { "kW", "W", 1.5, 1500 },
        { "C", "nC", 1e-6, 1000 },
        { "MicroC", "uC", 3, 3 },
        { "uF", "nF", 1, 1000 },
        { "pF", "F", 1e12, 1 },
        { "kohm", "ohm", 4.7, 4700 },
        { "tesla", "gauss", 1, 10000 },
        { "mtesla", "uT", 1, 1000 },
        { "uSpcm", "Spm", 1000, 0.1 },
        // volume, flow, light, concentration, amount
        { "L", "mL", 0.25, 250 },
        { "galUS", "L", 1, 3.785411784 },
        { "ft3", "L", 1, 28.316846592 },
        { "m3", "L", 1, 1000 },
        { "cfm", "Lps", 1, 0.4719474432 },
        { "Lps", "Lpm", 1, 60 },
        { "fc", "lux", 1, 10.763910417 },
        { "wpm2", "uWpm2", 1, 1e6 },
        { "mWpcm2", "wpm2", 1, 10 },
        { "percent", "ppm", 1, 10000 },
        { "ppt", "percent", 5, 0.5 },
        { "ppm", "ppb", 1, 1000 },
        { "mgpL", "gpm3", 8, 8 },
        { "gpL", "mgpL", 1, 1000 },
        { "mmolpL", "molpL", 250, 0.25 },
        { "mmol", "mol", 1, 0.001 },
        { "Ncm", "Nm", 100, 1 },
        { "respirationsmin", "BreathPerMin", 12, 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.from << " -> " << c.to);
        double result = std::nan("");
        ASSERT_TRUE(ZUnitManager::ConvertValue(c.value, CodeOf(c.from), CodeOf(c.to), result));
        EXPECT_NEAR(result, c.expected, Tolerance(c.expected));
        // And back again.
        double back = std::nan("");
        ASSERT_TRUE(ZUnitManager::ConvertValue(result, CodeOf(c.to), CodeOf(c.from), back));
        EXPECT_NEAR(back, c.value, Tolerance(c.value));
    }
}

TEST(UnitLibraryTest, RefusesConversionsAcrossGroups)
{
    LoadShippedTable();
    struct Case
    {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        { "m", "s" },
        { "DegC", "J" },
        { "N", "kg" },
        { "lbs", "lbm" },
        { "percent", "Unitless" },
        { "dBA", "dBC" },
        { "dB", "dBA" },
        { "C", "DegC" },
        { "F", "DegF" },
        { "Percentmax", "percent" },
        { "s", "Hz" },
        { "BeatsPerMin", "Hz" },
        { "counts", "pulses" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        double result = 1.0;
        EXPECT_FALSE(ZUnitManager::ConvertValue(2.0, CodeOf(c.from), CodeOf(c.to), result));
        EXPECT_EQ(result, 1.0);
    }
    double result = 1.0;
    EXPECT_FALSE(ZUnitManager::ConvertValue(2.0, ZData::UnitType::CustomUnit, CodeOf("m"), result));
    EXPECT_FALSE(ZUnitManager::ConvertValue(2.0, ZData::UnitType::NoUnit, CodeOf("m"), result));
    EXPECT_FALSE(ZUnitManager::ConvertValue(2.0, ZData::UnitType::Unitless, CodeOf("m"), result));
}

TEST(UnitLibraryTest, DefaultMetricAndUSCustomaryUnits)
{
    LoadShippedTable();
    struct Case
    {
        const char* unit;
        const char* metric;
        const char* usCustomary;
    };
    const Case cases[] = {
        { "K", "DegC", "DegF" },
        { "atm", "kPa", "psi" },
        { "cm", "m", "ft" },
        { "kN", "N", "lbs" },
        { "grav", "ms2", "fts2" },
        { "kph", "mps", "fps" },
        { "g", "kg", "lbm" },
        { "Lpm", "Lps", "cfm" },
        { "fc", "lux", "fc" },
        { "ms", "s", "s" },
        { "Deg", "rad", "rad" },
        { "kHz", "Hz", "Hz" },
        { "kJ", "J", "J" },
        { "mL", "L", "L" },
        { "mV", "V", "V" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(ZUnitManager::GetDefaultMetricUnit(CodeOf(c.unit)), CodeOf(c.metric));
        EXPECT_EQ(ZUnitManager::GetDefaultUSCustomaryUnit(CodeOf(c.unit)), CodeOf(c.usCustomary));
    }
}

} // namespace UnitLibraryTestNs
