#pragma once

#include <QList>
#include <QVector>

namespace ZData {

class IDataInfo;

// The run or trial filter of a data set. The set only stores it; the readers
// that present the set apply it.
class IDataReadFilter
{
public:
    virtual ~IDataReadFilter() = default;

    virtual IDataInfo* GetDataInfo() = 0;
    virtual bool HasDataFilter() = 0;
    virtual unsigned int GetDataFilterMode() = 0;
    virtual void SetDataFilter(unsigned int mode, const QList<unsigned int>& numbers) = 0;
    // Copies the numbers out and answers the mode.
    virtual unsigned int GetDataFilter(QList<unsigned int>& numbers) = 0;
    virtual void SetTrialDataFilter(unsigned int mode, const QVector<unsigned int>& numbers) = 0;
    virtual unsigned int GetTrialDataFilter(QVector<unsigned int>& numbers) = 0;
    virtual void ClearDataFilter() = 0;
};

} // namespace ZData
