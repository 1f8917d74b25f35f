#pragma once

#include "RecordingRootAdapter.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QVector>

// A recording root shaped like a data set during preview: kept values first,
// preview values (attribute 0x400) after them. The kept size K is the number
// of leading values without the preview attribute; independent ranges and
// text ranges are answered from the vectors too.
class PreviewRootAdapter : public RecordingRootAdapter
{
public:
    // kept values 0, 1, ... then preview values 1000, 1001, ... with
    // independent values equal to their index.
    void Fill(int kept, int preview)
    {
        independents.clear();
        dependents.clear();
        texts.clear();
        for (int i = 0; i < kept + preview; ++i) {
            const bool isPreview = i >= kept;
            const double number = isPreview ? 1000.0 + (i - kept) : double(i);
            ZDataValue value(isPreview ? quint32(ZDataValue::Preview) : 0u, number);
            independents.append(ZDataValue(double(i)));
            dependents.append(value);
            ZStringValue text(QStringLiteral("t%1").arg(i));
            if (isPreview)
                text.SetFlags(text.GetFlags() | ZDataValue::Preview);
            texts.append(text);
        }
    }

    unsigned int GetNonPreviewDataSize() override
    {
        unsigned int kept = 0;
        while (
            kept < GetDataSize() && !(dependents.at(static_cast<int>(kept)).GetFlags() & ZDataValue::Preview))
            ++kept;
        return kept;
    }
    void GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview) override
    {
        size = GetDataSize();
        nonPreview = GetNonPreviewDataSize();
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        return RecordingRootAdapter::GetDataRangeAtIndex(first, count, values);
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override
    {
        values.clear();
        if (first >= static_cast<unsigned int>(texts.size())) {
            count = 0;
            return ZData::DataError::InvalidIndex;
        }
        values = texts.mid(static_cast<int>(first), static_cast<int>(count));
        count = static_cast<unsigned int>(values.size());
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        values.clear();
        if (first >= static_cast<unsigned int>(independents.size())) {
            count = 0;
            return ZData::DataError::InvalidIndex;
        }
        values = independents.mid(static_cast<int>(first), static_cast<int>(count));
        count = static_cast<unsigned int>(values.size());
        return ZData::DataError::NoError;
    }
};
