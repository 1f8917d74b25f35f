#pragma once

#include "base/codec/Compressor.h"

#include <QtGlobal>

// The run-length encoding of bitmap rows in the older desktop program's
// experiment files. The picture importer builds one on the stack with the
// picture's geometry, calls ExpandData without a destination to learn the
// size, allocates it and calls ExpandData again.
//
// The data are rows of fixed-size units (a pixel, or a byte for pictures of
// fewer than 8 bits per pixel). The stream is the rows one after another,
// each a sequence of runs that never cross the row's end, with no header,
// row marker or terminator:
//   repeat:  count n (1 ... 255), one unit          -> n copies of the unit
//   literal: ESCAPE_TAG, count n (0 ... 255), n units -> the units as they are
// Row padding (the stride beyond the units) is not stored; expansion writes
// it as zero bytes.
//
// A geometry is usable when units per row and unit size are at least 1 and
// the stride holds a row's units (stride >= units per row x unit size) and is
// at most MaxExpandedSize; both operations give 0 for any other geometry.
class RLECompressor : public Compressor
{
public:
    static constexpr unsigned char ESCAPE_TAG = 0;

    // Expansion never produces more than row count x row stride bytes, nor
    // more than this.
    static constexpr unsigned long MaxExpandedSize = 1UL << 30;

    enum RunType { RepeatRun = 0, LiteralRun = 1 };

    // The encoder's view of one row.
    struct DataUnitInputIterator
    {
        const unsigned char* mRowStart = nullptr;
        quint64 mPosition = 0; // unit index within the row
        quint64 mUnitCount = 0;
        quint64 mUnitSize = 0;
        quint64 mRunStart = 0; // where the run DetermineNextRun examined starts
    };

    // Where encoded runs go: nothing is written while mWritePointer is null.
    struct DataOutputBuffer
    {
        unsigned char* mWritePointer = nullptr;
        unsigned long mBytesWritten = 0;
    };

    RLECompressor(quint64 rowCount, quint64 unitsPerRow, quint64 rowStride, quint64 unitSize);

    // Encodes every row; row r is read from source + r x row stride. Returns
    // the compressed size.
    unsigned long CompressData(const unsigned char* source, unsigned char* destination) override;

    // Decodes sourceSize bytes and returns the expanded size, row padding
    // included. A row gets its padding when its units add up to units per row
    // exactly; a stream whose run crosses a row's end gets no padding from
    // there on. Expansion stops before a run that reaches past sourceSize or
    // would take the output past the size limit; a single byte left at the
    // end is ignored. The measuring and the writing pass give the same size,
    // so a destination of the measured size is never overrun.
    unsigned long ExpandData(
        unsigned long sourceSize, const unsigned char* source, unsigned char* destination) override;

    // The kind and length (in units, through count) of the run that starts at
    // the iterator's position; the position stays. Literal runs are 3 to 255
    // units; a stretch of one or two differing units gives repeat runs of 1.
    RunType DetermineNextRun(DataUnitInputIterator& input, unsigned char& count) const;

    // Writes the run when the buffer has a write pointer (counting its bytes),
    // advances the position by count units either way, and returns the run's
    // encoded size: unit size + 1 (repeat) or count x unit size + 2 (literal).
    unsigned long RecordRun(
        RunType type, unsigned char count, DataUnitInputIterator& input, DataOutputBuffer& output) const;

private:
    bool HasUsableGeometry() const;
    // row count x row stride, at most MaxExpandedSize.
    quint64 ExpandedSizeLimit() const;

    quint64 mRowCount;
    quint64 mUnitsPerRow;
    quint64 mRowStride;
    quint64 mUnitSize;
};
