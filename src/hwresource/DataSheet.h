#pragma once

class QDomElement;

// A sensor datasheet record. For now it offers the two lookups that the
// datasheet library and the hardware model need on library elements.
class DataSheet
{
public:
    // The version number of a version text such as "1.04": exactly four
    // characters are scanned (a shorter text counts as padded with zero
    // bytes); digits before the first '.' make the major number, digits after
    // it the minor number, other characters are skipped. The result is
    // major × 65536 + minor (the major keeps its low 16 bits), so "1.04"
    // gives 0x10004 and "2.10" gives 0x2000A. Null gives 0.
    static int GetVersion(const char* text);

    // The first "Measurement" child of the datasheet element whose "ID"
    // reads as that integer; a null element when there is none.
    static QDomElement FindMeasurement(QDomElement& sensorElement, int measurementID);
};
