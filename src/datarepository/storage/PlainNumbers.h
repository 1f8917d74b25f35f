#pragma once

#include <QVector>

class ZDataValue;

// The numbers of values read as a block, for readers that want plain doubles.
namespace PlainNumbers {

// Writes the numbers of the first count values to numbers. False when the
// block does not hold exactly count values or one of them is empty or
// imaginary; the numbers are then not to be used.
bool Copy(const QVector<ZDataValue>& values, unsigned int count, double* numbers);

} // namespace PlainNumbers
