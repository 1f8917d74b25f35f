#pragma once

#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZInputBatchInfo.h"

#include <QList>

class ZDataValue;
class ZStringValue;

namespace ZData {

// The consumer interface of the n-input bundle: calculations, export and
// tables add and remove inputs at any time and read them row by row.
// Per-input operations answer InputIndexInvalid (or 0 or false) for an
// index that names no input.
class IDataBundlenD : public IDataBundle
{
public:
    ~IDataBundlenD() override = default;

    virtual unsigned int GetMaxDataSizeOfAllInputs(bool nonPreviewOnly) const = 0;
    virtual unsigned int GetNonPreviewDataSizeForInput(unsigned int input) const = 0;
    virtual DataError::Enum GetCurrentDataValueForInput(unsigned int input, ZDataValue& value) const = 0;
    virtual DataError::Enum GetCurrentDataValueForInput(unsigned int input, ZStringValue& text) const = 0;
    virtual DataError::Enum SetDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZDataValue& value)
        = 0;
    virtual DataError::Enum SetDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZStringValue& text)
        = 0;
    virtual DataError::Enum InsertDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZDataValue& value)
        = 0;
    virtual DataError::Enum InsertDataAtIndexForInput(
        unsigned int input, unsigned int index, const ZDataValue& independent, const ZStringValue& text)
        = 0;
    virtual DataError::Enum ClearDataRangeAtIndexForInput(
        unsigned int input, unsigned int first, unsigned int last)
        = 0;
    virtual DataError::Enum DeleteDataRangeAtIndexForInput(
        unsigned int input, unsigned int first, unsigned int last)
        = 0;
    // One undoable deletion over every listed range.
    virtual DataError::Enum DeleteData(const QList<ZInputBatchInfo>& list) = 0;
    virtual bool IsInputActivelyCollectingData(unsigned int input) const = 0;
    virtual bool IsInputActivelyReplayingData(unsigned int input) const = 0;
    virtual bool InputHasPreviewData(unsigned int input) const = 0;
    virtual bool InputHasTargetedPreviewData(unsigned int input, const ZDataToken& token) const = 0;
    // ValueNotFound outside the manual and pre-start recording modes.
    virtual DataError::Enum GetCurrentPreviewValue(unsigned int input, ZDataValue& value) const = 0;
    virtual DataError::Enum GetCurrentPreviewValue(unsigned int input, ZStringValue& text) const = 0;
    virtual void SetSelection(unsigned int input, ZSelection& selection) = 0;
    // Each batch call is one step that ReverseLastExclude or
    // ReverseLastInclude takes back; the result is the last entry's.
    virtual DataError::Enum ExcludeDataForInputs(const QList<ZInputBatchInfo>& list) = 0;
    virtual DataError::Enum ExcludeSelectedDataForInputs(const QList<unsigned int>& inputs) = 0;
    virtual bool InputHasExcludedData(unsigned int input) const = 0;
    virtual bool AnyInputHasExcludedData() const = 0;
    virtual bool HasExcludedDataInRangeForInput(
        unsigned int input, unsigned int first, unsigned int last) const = 0;
    virtual bool HasNonExcludedDataInRangeForInput(
        unsigned int input, unsigned int first, unsigned int last) const = 0;
    virtual DataError::Enum ReverseLastExclude() = 0;
    virtual DataError::Enum IncludeDataForInputs(const QList<ZInputBatchInfo>& list) = 0;
    virtual DataError::Enum IncludeAllDataForInputs(const QList<unsigned int>& inputs) = 0;
    virtual DataError::Enum IncludeAllData() = 0;
    virtual DataError::Enum ReverseLastInclude() = 0;
    // One undoable deletion each; NoError and nothing recorded when nothing matches.
    virtual DataError::Enum DeleteSelectedDataForInputs(QList<unsigned int> inputs) = 0;
    virtual DataError::Enum DeleteExcludedDataForInputs(QList<unsigned int> inputs) = 0;
    virtual DataError::Enum DeleteExcludedSelectedDataForInputs(QList<unsigned int> inputs) = 0;
    virtual DataError::Enum ReverseLastDeleteData() = 0;
};

} // namespace ZData
