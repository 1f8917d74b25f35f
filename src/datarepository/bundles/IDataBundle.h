#pragma once

#include "base/events/ZEvent.h"
#include "base/xml/ISavable.h"

namespace ZData {

class ZBundleDataChangedEventArgs;
class ZDataBundleDeletedEventArgs;
class ZDataStatsEventArgs;
class ZErrorOptionsChangedEventArgs;
class ZFindNearestPointEventArgs;
class ZInputAdapterChangedEventArgs;
class ZInputDataSetChangedEventArgs;
class ZInputDataSetDeletedEventArgs;
class ZInputDataSourceChangedEventArgs;
class ZInputDataSourceDeletedEventArgs;
class ZInputDataSourceReplacedEventArgs;
class ZInputDataSourceTypeChangingEventArgs;
class ZInputNumberFormatterChangedEventArgs;
class ZInputUnitChangedEventArgs;
class ZInterpolatedValuesResultArgs;
class ZProgressEventArgs;
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;

// The consumer interface of every bundle: what displays, tools and
// calculations hold. A bundle kind derives from ZDataBundle and from this
// interface (or one derived from it) and raises these events with itself as
// sender; the argument records are in ZBundleEventArgs.h. Consumers never
// delete a bundle: they give it back to the repository.
class IDataBundle : public ISavable
{
public:
    ~IDataBundle() override = default;

    ZEvent<IDataBundle&, ZDataBundleDeletedEventArgs&> DataBundleDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceDeletedEventArgs&> InputDataSourceDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceTypeChangingEventArgs&> InputDataSourceChangingEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDataSourceChangedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceReplacedEventArgs&> InputDataSourceReplacedEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDataSetChangedEvent;
    ZEvent<IDataBundle&, ZInputUnitChangedEventArgs&> BaseUnitChangedEvent;
    ZEvent<IDataBundle&, ZInputUnitChangedEventArgs&> DefaultUnitChangedEvent;
    ZEvent<IDataBundle&, ZBundleDataChangedEventArgs&> BundleDataChangedEvent;
    ZEvent<IDataBundle&, ZProgressEventArgs&> AlignmentProgressChangedEvent;
    ZEvent<IDataBundle&, ZDataStatsEventArgs&> StatisticsChangedEvent;
    ZEvent<IDataBundle&, ZFindNearestPointEventArgs&> FindNearestPointCompleteEvent;
    ZEvent<IDataBundle&, ZErrorOptionsChangedEventArgs&> ErrorOptionsChangedEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputConnectedToDataSourceEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDisconnectedFromDataSourceEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputConnectedToDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDisconnectedFromDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputTrackedNewDataSetEvent;
    ZEvent<IDataBundle&, ZInputDataSetDeletedEventArgs&> InputDataSetDeletedEvent;
    ZEvent<IDataBundle&, ZInputDataSetChangedEventArgs&> InputDataSetRecoveredEvent;
    ZEvent<IDataBundle&, ZInputDataSourceChangedEventArgs&> InputDataSourceRecoveredEvent;
    ZEvent<IDataBundle&, ZInputNumberFormatterChangedEventArgs&> InputNumberFormatterChangedEvent;
    ZEvent<IDataBundle&, ZInputAdapterChangedEventArgs&> InputAdapterChangedEvent;
    // The histogram's lowest and highest bin values.
    ZEvent<IDataBundle&, double&> HistogramMinimumBinValueChangedEvent;
    ZEvent<IDataBundle&, double&> HistogramMaximumBinValueChangedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionAddedEvent;
    ZEvent<IDataBundle&, ZSelectionUpdatedEventArgs&> SelectionUpdatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionActivatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionDeactivatedEvent;
    ZEvent<IDataBundle&, ZSelectionEventArgs&> SelectionDeletedEvent;
    ZEvent<IDataBundle&, ZInterpolatedValuesResultArgs&> InterpolationCompletedEvent;
};

// Whoever asks the repository for a bundle. The bundle keeps the owner until
// the owner releases it; it never deletes the owner.
class IDataBundleOwner
{
public:
    virtual ~IDataBundleOwner() = default;
};

} // namespace ZData
