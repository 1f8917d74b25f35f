#pragma once

// Codes that data sources store and compare. Their numbers come from files
// and other subsystems, so each Enum is open: any int may be held.
namespace ZData {

// What a source's values are.
struct DataType
{
    enum Enum : int { Numbers = 1, Text = 2, DecidedFromValues = 3 };
};

// Kind of quantity that a source measures; Custom means a user-named type.
struct GenericMeasurementType
{
    enum Enum : int { Unknown = 0, Custom = 1000 };
};

// Which of its names stands for a data source.
struct NamingConventionID
{
    enum Enum : int { GenericName = 0, ShortName = 1, LongName = 2, SymbolName = 3, MeasurementName = 4 };
};

// Flags that ask for qualifiers in a qualified name.
struct NamingQualifierMask
{
    enum Enum : int { None = 0, Symbol = 8 };
};

// Where a source's minimum and maximum uncertainty come from.
struct ErrorUncertaintyType
{
    enum Enum : int { Default = 0, Percent = 1, Specific = 2, DataSources = 3 };
};

} // namespace ZData

// Relationship kinds between data sources. The repository relies on two:
// a real sensor measurement lists its virtual copies as VirtualCopy with the
// related kind VirtualSensorMeasurement, and a source lists the sources that
// depend on it (and follow it into deletion and recovery) as Dependant. Other
// values belong to the callers that add them.
struct ZDataRelationshipType
{
    enum Enum : int { VirtualCopy = 0, Dependant = 2 };
};

struct ZRelatedDataSourceType
{
    enum Enum : int { VirtualSensorMeasurement = 2 };
};
