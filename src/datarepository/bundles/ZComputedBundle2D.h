#pragma once

#include "datarepository/bundles/ZDataBundleInterfaceForwarder.h"

// The exclusion, deletion and prediction operations of a two-input face, for
// bundles whose points are computed (spectra, fits, bins): none of them
// applies, so each answers InvalidOperation or does nothing.
template<class Face> class ZUneditableBundle2D : public ZDataBundleInterfaceForwarder<Face>
{
public:
    using ZDataBundleInterfaceForwarder<Face>::ZDataBundleInterfaceForwarder;

    ZData::DataError::Enum ExcludeCurrentSelection() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum ReverseLastExclude() override { return ZData::DataError::InvalidOperation; }
    bool CanDeleteData() const override { return false; }
    bool CanExcludeData() const override { return false; }
    bool HasExcludedData() const override { return false; }
    bool CurrentSelectionHasExcludedData() const override { return false; }
    bool CurrentSelectionHasNonExcludedData() const override { return false; }
    ZData::DataError::Enum IncludeCurrentSelection() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum IncludeAllData() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum ReverseLastInclude() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum DeleteSelectedData() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum DeleteExcludedData() override { return ZData::DataError::InvalidOperation; }
    ZData::DataError::Enum DeleteExcludedSelectedData() override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum ReverseLastDeleteData() override { return ZData::DataError::InvalidOperation; }
    void CreateAndConnectToPredictionDataSets() override { }
    ZData::DataError::Enum AppendPredictionData(QVector<ZDataValue>&, QVector<ZDataValue>&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum AppendPredictionData(const ZDataValue&, const ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum ReverseLastPredictionDataAppend() override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum DeleteCurrentPredictionDataSets() override
    {
        return ZData::DataError::InvalidOperation;
    }
    void ReverseLastPredictionDataSetsDelete() override { }
    ZData::DataError::Enum GetCurrentPreviewPoint(ZDataValue&, ZDataValue&) const override
    {
        return ZData::DataError::InvalidOperation;
    }
};

// The same for bundles that take no selections either (fits, bins); the
// bundle's own selection refresh stays visible.
template<class Face> class ZComputedBundle2D : public ZUneditableBundle2D<Face>
{
public:
    using ZUneditableBundle2D<Face>::ZUneditableBundle2D;
    using ZDataBundle::UpdateSelections;

    void AddSelections(unsigned int, ZDataValue&, ZDataValue&, ZSelection&, unsigned int, ZDataValue&,
        ZDataValue&, ZSelection&) override
    { }
    void AddSelections(ZSelection&, ZSelection&) override { }
    void UpdateSelections(unsigned int, ZSelection&, unsigned int, ZSelection&, bool) override { }
    void DeleteSelections(const ExperimentUID&, const ExperimentUID&) override { }
    void SelectionActivationChanged(ZSelection&) override { }
};
