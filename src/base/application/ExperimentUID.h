#pragma once

#include <QUuid>

// The identifier of a data source, run, trial, data set or device within an
// experiment: a 128-bit UUID compared and copied by value. The all-zero value
// means "none". As text it is the braced lower-case form of QUuid::toString();
// in binary payloads it uses RFC 4122 byte order (QUuid::toRfc4122).
class ExperimentUID : public QUuid
{
public:
    constexpr ExperimentUID() noexcept = default;
    constexpr ExperimentUID(const QUuid& uuid) noexcept
        : QUuid(uuid)
    { }

    static const ExperimentUID Null;
};

inline const ExperimentUID ExperimentUID::Null {};

using EUID = ExperimentUID;
