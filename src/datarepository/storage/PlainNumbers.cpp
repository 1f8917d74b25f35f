#include "datarepository/storage/PlainNumbers.h"

#include "datacommon/values/ZDataValue.h"

namespace PlainNumbers {

bool Copy(const QVector<ZDataValue>& values, unsigned int count, double* numbers)
{
    if (static_cast<unsigned int>(values.size()) != count)
        return false;
    const ZDataValue* value = values.constData();
    for (unsigned int k = 0; k < count; ++k) {
        const ZDataValue::Kind kind = value[k].GetKind();
        if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
            return false;
        numbers[k] = value[k].GetNumber();
    }
    return true;
}

} // namespace PlainNumbers
