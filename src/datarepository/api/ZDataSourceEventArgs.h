#pragma once

#include "base/events/ZEventArgs.h"
#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"

#include <QString>

// Argument classes of the events that a data source's public interface raises.
namespace ZData {

class IDataSource;

class ZVisibilityChangedEventArgs : public ZEventArgs
{
public:
    ZVisibilityChangedEventArgs(bool previous, bool current)
        : mPrevious(previous)
        , mNew(current)
    { }
    bool mPrevious;
    bool mNew;
};

class ZNameChangedEventArgs : public ZEventArgs
{
public:
    // Kinds of name.
    enum { ShortName = 1, LongName = 2, SymbolName = 3 };

    ZNameChangedEventArgs(const QString& previous, const QString& current, int kind)
        : mPrevious(previous)
        , mNew(current)
        , mKind(kind)
    { }
    QString mPrevious;
    QString mNew;
    int mKind;
};

class ZShowMeasurementSymbolArgs : public ZEventArgs
{
public:
    explicit ZShowMeasurementSymbolArgs(bool value)
        : mNew(value)
    { }
    bool mNew;
};

class ZMeasurementShowUnitsArgs : public ZEventArgs
{
public:
    explicit ZMeasurementShowUnitsArgs(bool value)
        : mNew(value)
    { }
    bool mNew;
};

class ZNamingConventionEventArgs : public ZEventArgs
{
public:
    ZNamingConventionEventArgs(int current, int previous)
        : mNew(current)
        , mPrevious(previous)
    { }
    int mNew;
    int mPrevious;
};

class ZUnitChangedEventArgs : public ZEventArgs
{
public:
    ZUnitChangedEventArgs(UnitType::Enum previous, UnitType::Enum current, bool flag)
        : mPrevious(previous)
        , mNew(current)
        , mFlag(flag)
    { }
    UnitType::Enum mPrevious;
    UnitType::Enum mNew;
    bool mFlag; // passed through from the caller
};

class ZNumberFormatterChangedEventArgs : public ZEventArgs
{
public:
    ZNumberFormatterChangedEventArgs(const ZNumberFormatter& previous, const ZNumberFormatter& current)
        : mPrevious(previous)
        , mNew(current)
    { }
    ZNumberFormatter mPrevious;
    ZNumberFormatter mNew;
};

class ZErrorChangedEventArgs : public ZEventArgs
{
};

class ZDataSourceDeletedEventArgs : public ZEventArgs
{
public:
    ZDataSourceDeletedEventArgs(IDataSource* source, bool recoverable)
        : mSource(source)
        , mRecoverable(recoverable)
    { }
    IDataSource* mSource;
    bool mRecoverable;
};

class ZDataSourceUndeletedEventArgs : public ZEventArgs
{
public:
    explicit ZDataSourceUndeletedEventArgs(IDataSource* source)
        : mSource(source)
    { }
    IDataSource* mSource;
};

// A calculation is about to become another kind of source.
class ZDataSourceTypeChangingArgs : public ZEventArgs
{
public:
    ZDataSourceTypeChangingArgs(DataSourceType::Enum type, const ZDataToken& token, bool flag)
        : mType(type)
        , mToken(token)
        , mFlag(flag)
    { }
    DataSourceType::Enum mType;
    ZDataToken mToken;
    bool mFlag;
};

} // namespace ZData
