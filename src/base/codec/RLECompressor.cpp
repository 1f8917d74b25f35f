#include "base/codec/RLECompressor.h"

#include <cstring>

RLECompressor::RLECompressor(quint64 rowCount, quint64 unitsPerRow, quint64 rowStride, quint64 unitSize)
    : mRowCount(rowCount)
    , mUnitsPerRow(unitsPerRow)
    , mRowStride(rowStride)
    , mUnitSize(unitSize)
{ }

bool RLECompressor::HasUsableGeometry() const
{
    // The geometry comes from the file being imported. A stride shorter than
    // a row's units would make the row padding negative; the stride limit
    // keeps every product below (255 units x unit size, row x stride) in range.
    return mUnitsPerRow >= 1 && mUnitSize >= 1 && mRowStride <= MaxExpandedSize
        && mUnitsPerRow <= mRowStride / mUnitSize;
}

quint64 RLECompressor::ExpandedSizeLimit() const
{
    // Only called for a usable geometry, whose stride is at least 1.
    if (mRowCount > MaxExpandedSize / mRowStride)
        return MaxExpandedSize;
    return mRowCount * mRowStride;
}

// ---- compression --------------------------------------------------------------

unsigned long RLECompressor::CompressData(const unsigned char* source, unsigned char* destination)
{
    if (!source || !HasUsableGeometry())
        return 0;
    DataOutputBuffer output;
    output.mWritePointer = destination;
    unsigned long total = 0;
    for (quint64 row = 0; row < mRowCount; ++row) {
        DataUnitInputIterator input;
        input.mRowStart = source + row * mRowStride;
        input.mUnitCount = mUnitsPerRow;
        input.mUnitSize = mUnitSize;
        while (input.mPosition < input.mUnitCount) {
            unsigned char count = 0;
            const RunType type = DetermineNextRun(input, count);
            total += RecordRun(type, count, input, output);
        }
    }
    return total;
}

RLECompressor::RunType RLECompressor::DetermineNextRun(
    DataUnitInputIterator& input, unsigned char& count) const
{
    const quint64 first = input.mPosition;
    const quint64 last = input.mUnitCount - 1;
    input.mRunStart = first;
    if (first >= last) {
        count = 1;
        return RepeatRun;
    }
    const auto sameUnits = [&input](quint64 a) {
        const unsigned char* unit = input.mRowStart + a * input.mUnitSize;
        return std::memcmp(unit, unit + input.mUnitSize, input.mUnitSize) == 0;
    };

    // Pairs (u, u + 1) are compared from the run's first unit on; the first
    // pair decides the kind.
    if (sameUnits(first)) {
        quint64 equalPairs = 1;
        while (equalPairs < 254 && first + equalPairs < last && sameUnits(first + equalPairs))
            ++equalPairs;
        count = static_cast<unsigned char>(equalPairs + 1);
        return RepeatRun;
    }

    quint64 differingPairs = 1;
    for (;;) {
        if (differingPairs == 254) {
            count = 255;
            return LiteralRun;
        }
        // At an equal pair or at the row's last unit the literal ends before
        // that unit, which starts the next run.
        if (first + differingPairs >= last || sameUnits(first + differingPairs))
            break;
        ++differingPairs;
    }
    if (differingPairs >= 3) {
        count = static_cast<unsigned char>(differingPairs);
        return LiteralRun;
    }
    count = 1;
    return RepeatRun;
}

unsigned long RLECompressor::RecordRun(
    RunType type, unsigned char count, DataUnitInputIterator& input, DataOutputBuffer& output) const
{
    const quint64 unitSize = input.mUnitSize;
    const unsigned char* units = input.mRowStart + input.mPosition * unitSize;
    const unsigned long size = type == RepeatRun ? unitSize + 1 : count * unitSize + 2;
    if (output.mWritePointer) {
        unsigned char* write = output.mWritePointer;
        if (type == RepeatRun) {
            *write++ = count;
            std::memcpy(write, units, unitSize);
        } else {
            *write++ = ESCAPE_TAG;
            *write++ = count;
            std::memcpy(write, units, count * unitSize);
        }
        output.mWritePointer += size;
        output.mBytesWritten += size;
    }
    input.mPosition += count;
    return size;
}

// ---- expansion ----------------------------------------------------------------

unsigned long RLECompressor::ExpandData(
    unsigned long sourceSize, const unsigned char* source, unsigned char* destination)
{
    if (sourceSize < 2 || !source || !HasUsableGeometry())
        return 0;
    const quint64 limit = ExpandedSizeLimit();
    const quint64 padding = mRowStride - mUnitsPerRow * mUnitSize;
    quint64 readOffset = 0;
    quint64 outputSize = 0;
    quint64 rowUnits = 0;
    while (readOffset < sourceSize - 1) {
        const quint64 available = sourceSize - readOffset;
        const unsigned char countByte = source[readOffset];
        const bool repeat = countByte != ESCAPE_TAG;
        // The loop condition leaves at least two bytes, so a literal's count
        // byte is always there.
        const quint64 units = repeat ? countByte : source[readOffset + 1];
        const quint64 encodedSize = repeat ? 1 + mUnitSize : 2 + units * mUnitSize;
        const quint64 expandedSize = units * mUnitSize;
        if (encodedSize > available || expandedSize > limit - outputSize)
            break;
        if (destination) {
            unsigned char* write = destination + outputSize;
            const unsigned char* unitData = source + readOffset + (repeat ? 1 : 2);
            if (repeat) {
                for (quint64 i = 0; i < units; ++i, write += mUnitSize)
                    std::memcpy(write, unitData, mUnitSize);
            } else {
                std::memcpy(write, unitData, expandedSize);
            }
        }
        readOffset += encodedSize;
        outputSize += expandedSize;
        rowUnits += units;
        if (rowUnits == mUnitsPerRow) {
            if (padding > limit - outputSize)
                break;
            if (destination)
                std::memset(destination + outputSize, 0, padding);
            outputSize += padding;
            rowUnits = 0;
        }
    }
    return static_cast<unsigned long>(outputSize);
}
