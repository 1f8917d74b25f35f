#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QVector>

// What the preview views share: the kept values they show never include a
// value that carries the preview attribute.
namespace ZPreviewAdapterSupport {

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// A value that carries the preview attribute becomes empty.
inline void BlankPreview(ZDataValue& value)
{
    if (value.GetFlags() & ZDataValue::Preview)
        value.SetEmpty();
}

inline void BlankPreview(ZStringValue& value)
{
    if (value.GetFlags() & ZDataValue::Preview)
        value.SetEmpty();
}

// Appends exactly count values of the kept region read from index first in
// one upstream range (read(first, count, vector) → DataError), blanked, and
// padded with empty values where the upstream delivers fewer.
template<typename Value, typename Read>
void AppendKeptRange(unsigned int first, unsigned int count, QVector<Value>& out, Read read)
{
    QVector<Value> kept;
    unsigned int delivered = count;
    read(first, delivered, kept);
    const int wanted = static_cast<int>(count);
    if (kept.size() > wanted)
        kept.resize(wanted);
    for (Value& value : kept)
        BlankPreview(value);
    out += kept;
    for (int i = kept.size(); i < wanted; ++i)
        out.append(Value());
}

} // namespace ZPreviewAdapterSupport
