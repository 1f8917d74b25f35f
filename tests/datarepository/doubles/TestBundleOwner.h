#pragma once

#include "datarepository/bundles/IDataBundle.h"

#include <QString>

// A bundle owner for tests: answers as configured and counts how often the
// bundle asked whether it may follow a source replacement.
class TestBundleOwner : public ZData::IDataBundleOwner
{
public:
    QString GetBundleOwnerDescription() const override { return QStringLiteral("test owner"); }
    bool RequiresZeroOffsetHandling() const override { return mZeroOffsetHandling; }
    bool CanDoDataSourceReplacement() const override
    {
        ++mReplacementQuestions;
        return mAllowReplacement;
    }

    bool mZeroOffsetHandling = false;
    bool mAllowReplacement = true;
    mutable int mReplacementQuestions = 0;
};
