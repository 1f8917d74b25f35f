#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"

// Hands out the experiment-unique identifiers. Identifiers are random
// (version 4) UUIDs, never counted or reused, so the manager keeps no state
// and its Save and Open do nothing. One process-wide instance; safe to use
// from any thread.
class ZExperimentUIDManager : public ISavable
{
public:
    static const ExperimentUID NULL_EUID;

    // The single manager, created on first use and released at process exit.
    static ZExperimentUIDManager* Instance();

    ExperimentUID GetNextExperimentUniqueID() const;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    ZExperimentUIDManager(const ZExperimentUIDManager&) = delete;
    ZExperimentUIDManager& operator=(const ZExperimentUIDManager&) = delete;

private:
    ZExperimentUIDManager() = default;
};

inline const ExperimentUID ZExperimentUIDManager::NULL_EUID {};
