#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datarepository/api/ISelectionScope.h"

class QDomElement;
class ZSelection;
class ZSelectionResult;
class ZSelectionSetKey;

// One view in which selections are shared (a plot area, a table). Plot
// areas, renderers and selection tools carry its EUID and hand it to their
// bundles; the selection manager raises its events so that every bundle of
// the scope follows. Owned by the selection manager; saves nothing.
class ZSelectionScope : public ISelectionScope, public ISavable
{
public:
    explicit ZSelectionScope(const ExperimentUID& scopeID)
        : mScopeID(scopeID)
    { }
    ~ZSelectionScope() override = default;

    ZSelectionScope(const ZSelectionScope&) = delete;
    ZSelectionScope& operator=(const ZSelectionScope&) = delete;

    const ExperimentUID& GetScopeID() const { return mScopeID; }
    // A scope is not a container of sets: always false.
    bool Contains(const ZSelectionSetKey&) const { return false; }

    void NotifySelectionAdded(const ZSelection& selection, const ZSelection& previous);
    void NotifySelectionUpdated(
        const ZSelection& selection, const ZSelection& previous, const ZSelectionResult& result);
    void NotifySelectionActivationChanged(const ZSelection& selection, const ZSelection& previous);
    // The removed selection is reported as both selection and previous one.
    void NotifySelectionRemoved(const ZSelection& selection);

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }

private:
    const ExperimentUID mScopeID;
};
