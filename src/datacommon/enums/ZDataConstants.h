#pragma once

#include "base/application/ExperimentUID.h"

#include <QRgb>
#include <QUuid>

#include <limits>

// Fixed identifiers and numeric constants of the data model. The identifiers
// stand in saved experiment files (shown here in their saved text form), so
// they never change; they are constant-initialised, before any code runs.
namespace ZData {

// Index of a value in a data set; 0xFFFFFFFF means none.
using ZDataIndex = unsigned int;

namespace DataParameter {

// Columns of the run and trial parameter tables.
// {220b6554-b900-48d4-af7c-c26c715b1d8a}
inline constexpr ExperimentUID RunNumber { QUuid(
    0x220b6554, 0xb900, 0x48d4, 0xaf, 0x7c, 0xc2, 0x6c, 0x71, 0x5b, 0x1d, 0x8a) };
// {6146dbbd-4655-4ef2-8e97-41077f540fc8}
inline constexpr ExperimentUID RunName { QUuid(
    0x6146dbbd, 0x4655, 0x4ef2, 0x8e, 0x97, 0x41, 0x07, 0x7f, 0x54, 0x0f, 0xc8) };
// {41d3da07-5078-4629-9782-ff43029a85e3}
inline constexpr ExperimentUID RunStartTime { QUuid(
    0x41d3da07, 0x5078, 0x4629, 0x97, 0x82, 0xff, 0x43, 0x02, 0x9a, 0x85, 0xe3) };
// {ecbdf5bb-eb82-4582-8911-6c8a4dff66ad}
inline constexpr ExperimentUID RunStopTime { QUuid(
    0xecbdf5bb, 0xeb82, 0x4582, 0x89, 0x11, 0x6c, 0x8a, 0x4d, 0xff, 0x66, 0xad) };
// {149d498d-e8f6-4fb8-87d9-b758b638fc99}
inline constexpr ExperimentUID RecordingStartTime { QUuid(
    0x149d498d, 0xe8f6, 0x4fb8, 0x87, 0xd9, 0xb7, 0x58, 0xb6, 0x38, 0xfc, 0x99) };
// {fb92178f-ac57-4584-85f8-6811bc7dde57}
inline constexpr ExperimentUID SampleRates { QUuid(
    0xfb92178f, 0xac57, 0x4584, 0x85, 0xf8, 0x68, 0x11, 0xbc, 0x7d, 0xde, 0x57) };
// {d40562c1-14e5-4e12-a093-f0bc8de69b67}
inline constexpr ExperimentUID RecordingMode { QUuid(
    0xd40562c1, 0x14e5, 0x4e12, 0xa0, 0x93, 0xf0, 0xbc, 0x8d, 0xe6, 0x9b, 0x67) };
// {cd5d1d79-9546-4f6f-81a8-0e634c61d264}
inline constexpr ExperimentUID TrialID { QUuid(
    0xcd5d1d79, 0x9546, 0x4f6f, 0x81, 0xa8, 0x0e, 0x63, 0x4c, 0x61, 0xd2, 0x64) };
// {ed54804f-c3e7-4f21-877a-094d5778bdb4}
inline constexpr ExperimentUID RunComment { QUuid(
    0xed54804f, 0xc3e7, 0x4f21, 0x87, 0x7a, 0x09, 0x4d, 0x57, 0x78, 0xbd, 0xb4) };
// {975395ad-82cf-40e4-8854-6dfa4e36ce14}
inline constexpr ExperimentUID TrialNumber { QUuid(
    0x975395ad, 0x82cf, 0x40e4, 0x88, 0x54, 0x6d, 0xfa, 0x4e, 0x36, 0xce, 0x14) };
// {e3fb4bb1-dfd8-4788-af33-fb8721665f9c}
inline constexpr ExperimentUID TrialName { QUuid(
    0xe3fb4bb1, 0xdfd8, 0x4788, 0xaf, 0x33, 0xfb, 0x87, 0x21, 0x66, 0x5f, 0x9c) };

} // namespace DataParameter

// Special data sources and data sets; the Null... values are all zero.
inline constexpr ExperimentUID NullDataSourceID {};
// {e84ffdb8-b59b-4345-a43f-f3e60defb16a}
inline constexpr ExperimentUID MasterWavelengthMeasurementID { QUuid(
    0xe84ffdb8, 0xb59b, 0x4345, 0xa4, 0x3f, 0xf3, 0xe6, 0x0d, 0xef, 0xb1, 0x6a) };
// {da3ad186-f6ed-4e83-bd4e-51e095f10e7a}
inline constexpr ExperimentUID MasterIndexSourceID { QUuid(
    0xda3ad186, 0xf6ed, 0x4e83, 0xbd, 0x4e, 0x51, 0xe0, 0x95, 0xf1, 0x0e, 0x7a) };
// {0810032a-ec91-4ebd-8695-4e2c85c1046f}
inline constexpr ExperimentUID MasterFrequencySourceID { QUuid(
    0x0810032a, 0xec91, 0x4ebd, 0x86, 0x95, 0x4e, 0x2c, 0x85, 0xc1, 0x04, 0x6f) };
// {5c6e25b5-d97c-4272-a606-6f0d90ed0b9e}
inline constexpr ExperimentUID UseCurrentSourceID { QUuid(
    0x5c6e25b5, 0xd97c, 0x4272, 0xa6, 0x06, 0x6f, 0x0d, 0x90, 0xed, 0x0b, 0x9e) };
inline constexpr ExperimentUID NullUniqueID {};
inline constexpr ExperimentUID NullUniqueGroupID {};
inline constexpr ExperimentUID NullSetID {};
inline constexpr ExperimentUID NullSelectionID {};
inline constexpr ExperimentUID NullSelectionScopeID {};
// {547fbaf3-2633-4e9b-a32b-6fb9d184daae}
inline constexpr ExperimentUID InvalidSetID { QUuid(
    0x547fbaf3, 0x2633, 0x4e9b, 0xa3, 0x2b, 0x6f, 0xb9, 0xd1, 0x84, 0xda, 0xae) };
// {7ccc2ef6-49bc-4761-8470-aa7c8aef7a14}
inline constexpr ExperimentUID LatestDataSet { QUuid(
    0x7ccc2ef6, 0x49bc, 0x4761, 0x84, 0x70, 0xaa, 0x7c, 0x8a, 0xef, 0x7a, 0x14) };
// {dda94ba9-0a86-441f-bf48-b4db4dbf23e8}: a set kept automatically, never saved.
inline constexpr ExperimentUID AutoSetID { QUuid(
    0xdda94ba9, 0x0a86, 0x441f, 0xbf, 0x48, 0xb4, 0xdb, 0x4d, 0xbf, 0x23, 0xe8) };
// {af301ef8-d96e-4f20-91b8-e0de8a42b7a4}
inline constexpr ExperimentUID IndexSetID { QUuid(
    0xaf301ef8, 0xd96e, 0x4f20, 0x91, 0xb8, 0xe0, 0xde, 0x8a, 0x42, 0xb7, 0xa4) };
// {c5afb57e-0eaf-42a5-b765-80343c225c82}
inline constexpr ExperimentUID FrequencySetID { QUuid(
    0xc5afb57e, 0x0eaf, 0x42a5, 0xb7, 0x65, 0x80, 0x34, 0x3c, 0x22, 0x5c, 0x82) };
// {5675216e-e59d-4550-a540-c7e8bc8f9a58}
inline constexpr ExperimentUID ReplaySetID { QUuid(
    0x5675216e, 0xe59d, 0x4550, 0xa5, 0x40, 0xc7, 0xe8, 0xbc, 0x8f, 0x9a, 0x58) };
// {f88ead6d-7984-4edf-9f34-67fcfb3dfd1f}
inline constexpr ExperimentUID RunParamReferenceDataSetID { QUuid(
    0xf88ead6d, 0x7984, 0x4edf, 0x9f, 0x34, 0x67, 0xfc, 0xfb, 0x3d, 0xfd, 0x1f) };
// {00d9c033-7e90-47c6-b2e6-cd79881d2dc2}
inline constexpr ExperimentUID TrialParamReferenceDataSetID { QUuid(
    0x00d9c033, 0x7e90, 0x47c6, 0xb2, 0xe6, 0xcd, 0x79, 0x88, 0x1d, 0x2d, 0xc2) };

inline constexpr double MaxMeasurementResolution = 1e-8;
// The least number of significant digits used when a data value becomes text.
inline constexpr int MaxMeasurementPrecision = 8;
inline constexpr double MaxMeasurementEpsilon = 1e-9;
inline constexpr double MaxTimeValue = std::numeric_limits<double>::max();

// ARGB colours of the two cart sub-types.
inline constexpr QRgb KinecartColorRed = 0xFFFF0000u;
inline constexpr QRgb KinecartColorBlue = 0xFF0000FFu;

} // namespace ZData
