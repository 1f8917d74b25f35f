#include "datarepository/bundles/ZDataBundle2D.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionSet.h"
#include "datarepository/bundles/ZNearestDataPoint.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ZDataBundle2DNs {

using Error = ZData::DataError;
using Group = ZData::DataParameter::DataGroup;
using SourceType = ZData::DataSourceType;
using FoundDelegate
    = ZTwoArgDelegate<ZDataBundle2D, ZDataBundle2D, ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs&>;

SourceType::Enum TypeOf(const ZDataInput* input)
{
    ZData::IDataSource* source = input ? input->GetDataSource() : nullptr;
    return source ? source->GetDataSourceType() : SourceType::Enum(0);
}

bool InGroup(ZDataInput* input, Group::Enum group)
{
    ZData::IDataInfo* info = input ? input->GetDataInfo() : nullptr;
    return info && info->GetDataGroup() == group;
}

bool IsTimeOrIndex(const ZDataInput* input)
{
    const SourceType::Enum type = TypeOf(input);
    return type == SourceType::Time || type == SourceType::Index;
}

// The repository itself: prediction names, time-axis offsets and data-set
// deletion are its own operations.
ZDataRepository* Repository()
{
    return dynamic_cast<ZDataRepository*>(ZData::Repository());
}

double NumberOrNaN(const ZDataValue& value)
{
    return value.IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : value.ToDouble();
}

} // namespace ZDataBundle2DNs

ZDataBundle2D::ZDataBundle2D(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
{
    SetRequestedAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    ZDataBundle::AddDataInput(ZDataToken::EMPTY_TOKEN);
    if (ZDataBundle::GetNumberOfInputs() == 2) {
        mX = GetInput(0);
        mY = GetInput(1);
    } else {
        _RemoveAllDataInputs();
    }
    if (mX && mY) {
        mX->SetInputForStats(mY);
        mY->SetInputForStats(mX);
        for (ZDataInput* input : { mX, mY }) {
            input->SetBundleForStats(this);
            input->SetUsePreviewDataForStats(true);
        }
    }
    ZDataBundle::SetGenericTokenMode(3);
    ZDataBundle::SetUsePreviewData(true);
    ZDataBundle::SetPreviewWindowSize(25);
}

ZDataBundle2D::~ZDataBundle2D()
{
    mDeletedPredictionSets.clear();
    mPredictionAppends.clear();
    if (!IsCleanUpDone())
        _InitialDestructorCleanup();
    RaiseDataBundleDeletedEvent();
    // The search reads this bundle from its worker: it goes first, once its
    // worker has finished.
    if (mNearest) {
        mNearest->NearestDataPointFoundEvent.RemoveDelegate(
            ZDataBundle2DNs::FoundDelegate(this, &ZDataBundle2D::OnFindNearestPointComplete));
        mNearest->StopFindNearestDatapoint();
        mNearest.reset();
    }
    _RemoveAllDataInputs();
    mX = mY = nullptr;
}

ZDataBundle* ZDataBundle2D::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundle2D(owner);
}

// ---- Point reads ------------------------------------------------------------------------------

unsigned int ZDataBundle2D::GetAlignedNonPreviewDataSize() const
{
    if (!mX || !mY)
        return 0;
    return std::min(mY->GetNonPreviewDataSize(), mX->GetNonPreviewDataSize());
}

ZData::DataError::Enum ZDataBundle2D::GetDataPoint(unsigned int index, ZDataValue& x, ZDataValue& y) const
{
    const ZData::DataError::Enum xResult = ZDataBundle::GetDataFromInput(0, index, x);
    const ZData::DataError::Enum yResult = ZDataBundle::GetDataFromInput(1, index, y);
    return xResult != ZData::DataError::NoError ? xResult : yResult;
}

ZData::DataError::Enum ZDataBundle2D::GetDataPoint(unsigned int index, ZStringValue& x, ZStringValue& y) const
{
    const ZData::DataError::Enum xResult = ZDataBundle::GetDataFromInput(0, index, x);
    const ZData::DataError::Enum yResult = ZDataBundle::GetDataFromInput(1, index, y);
    return xResult != ZData::DataError::NoError ? xResult : yResult;
}

ZData::DataError::Enum ZDataBundle2D::GetDataPointRangeAtIndex(
    unsigned int index, unsigned int& count, QVector<ZDataValue>& xs, QVector<ZDataValue>& ys) const
{
    const unsigned int n = std::min(ZDataBundle::GetDataSizeForInput(0), ZDataBundle::GetDataSizeForInput(1));
    if (index >= n)
        return ZData::DataError::InvalidIndex;
    if (count > n - index)
        count = n - index;
    unsigned int cx = count;
    const ZData::DataError::Enum xResult = ZDataBundle::GetDataRangeAtIndexFromInput(0, index, cx, xs);
    unsigned int cy = cx;
    const ZData::DataError::Enum yResult = ZDataBundle::GetDataRangeAtIndexFromInput(1, index, cy, ys);
    count = std::min(cx, cy);
    if (ys.size() > int(count))
        ys.resize(int(count));
    if (xs.size() > int(count))
        xs.resize(int(count));
    return xResult != ZData::DataError::NoError ? xResult : yResult;
}

ZData::DataError::Enum ZDataBundle2D::EvaluateAt(const ZDataValue& at, ZDataValue& out) const
{
    ZDataInput* input = GetInput(1);
    return input ? input->EvaluateAt(at, out) : ZData::DataError::InputIndexInvalid;
}

ZData::DataError::Enum ZDataBundle2D::GetCurrentDataPoint(ZDataValue& x, ZDataValue& y) const
{
    return GetDataPoint(GetAlignedDataSize() - 1, x, y);
}

void ZDataBundle2D::RequestInterpolatedValuesForInputAt(
    ZData::InterpolationMethod::Enum method, const ZDataValue& value, unsigned int input)
{
    if (input >= ZDataBundle::GetNumberOfInputs())
        return;
    ZDataBundle::RequestInterpolatedValuesForInputAt(method, mY, mX, value);
}

bool ZDataBundle2D::BundleHasRegularInterval() const
{
    return mX && mX->DependentDataHasRegularInterval();
}

double ZDataBundle2D::GetBundleRegularInterval() const
{
    return mX ? mX->GetDependentDataInterval() : 0.0;
}

// ---- Natural independent variable, zero offsets and snapshots ---------------------------------

unsigned int ZDataBundle2D::ConnectToNaturalIndependent()
{
    constexpr unsigned int None = std::numeric_limits<unsigned int>::max();
    if (!mX || !mY)
        return None;
    const bool xHas = mX->GetDataSource() != nullptr;
    const bool yHas = mY->GetDataSource() != nullptr;
    if (xHas == yHas)
        return None;
    ZDataInput* dep = xHas ? mX : mY;
    ZDataInput* free = xHas ? mY : mX;
    ZData::IDataMeasurement* measurement = dep->GetDataMeasurement();
    ZData::IRepository* repository = ZData::Repository();
    if (!measurement || !repository)
        return None;
    const unsigned int result = unsigned(free->GetInputIndex());
    ExperimentUID id;
    const ZData::IndependentVariableType::Enum kind = measurement->GetNaturalIndependentVariableType(id);
    ZData::IDataInfo* depInfo = dep->GetDataInfo();
    const ExperimentUID depSet = depInfo ? depInfo->GetDataSetID() : ZData::NullSetID;
    auto connect = [&](ZData::IDataSource* source, const ExperimentUID& set) {
        if (source)
            ZDataBundle::ConnectInputToData(free, source, set, true, false, false, false);
    };
    switch (int(kind)) {
    case 1:
        connect(repository->GetDataMeasurement(repository->GetTimeDataToken().GetDataSourceID()), depSet);
        AddOffsetAdapterIfAppropriate();
        return result;
    case 2:
    case 7:
    case 8:
        connect(repository->GetDataMeasurement(repository->GetIndexDataToken().GetDataSourceID()),
            ZData::IndexSetID);
        return result;
    case 4: {
        ZData::IDataMeasurement* target = repository->GetDataMeasurement(id);
        if (target) {
            QList<ExperimentUID> sets;
            target->GetDataSetIDList(sets, ZData::DataSetFilter::AllButAuto);
            if (!sets.isEmpty())
                connect(target, sets.first());
        }
        return result;
    }
    case 5:
        connect(repository->GetDataMeasurement(id), depSet);
        return result;
    case 6:
        connect(
            repository->GetDataMeasurement(repository->GetWavelengthDataToken().GetDataSourceID()), depSet);
        AddOffsetAdapterIfAppropriate();
        return result;
    default:
        return None;
    }
}

void ZDataBundle2D::AddOffsetAdapterIfAppropriate()
{
    using namespace ZDataBundle2DNs;
    ZData::IDataBundleOwner* owner = GetOwner();
    if (!owner || !owner->RequiresZeroOffsetHandling() || !mX || !mY)
        return;
    if (TypeOf(mX) != SourceType::Time)
        return;
    ZData::IDataInfo* info = mY->GetDataInfo();
    if (!info || !Group::IsSnapshotData(info->GetDataGroup()))
        return;
    ZDataMeasurement* measurement = ZDataRepository::GetActualDataMeasurement(mY->GetDataSource());
    ZDataSet* set = measurement ? measurement->GetDataSet(info->GetDataSetID()) : nullptr;
    if (!set)
        return;
    const double zero = set->GetZeroOffsetValue();
    if (zero == 0.0 || mX->FindDataAdapter(ZData::DataAdapterType::XOffset, true))
        return;
    // The input owns the adapter from here on.
    mX->AddUpstreamAdapter(new ZAdapterOffset(ZData::DataAdapterType::XOffset, -zero));
}

ZData::DataError::Enum ZDataBundle2D::SnapshotData(
    ExperimentUID& setID, unsigned int number, const QString& nameFormat)
{
    using namespace ZDataBundle2DNs;
    setID = ZData::NullSetID;
    ZDataMeasurement* measurement = ZDataRepository::GetActualDataMeasurement(GetDataSourceAccess(1));
    ZDataInput* named = mY ? mY : mX;
    ZData::IDataInfo* info = named ? named->GetDataInfo() : nullptr;
    QString name = nameFormat;
    if (info && measurement) {
        const unsigned int n = measurement->GetNextSnapshotNumber(
            info->GetDataGroup(), info->GetDataGroupNumber(), Group::ScopeSnapshot);
        // One pass: a "%2" inside the set's name stays as it is.
        name = nameFormat.arg(info->GetName(), QString::number(n));
    }
    ZData::DataError::Enum result = Error::NoError;
    const SourceType::Enum xType = TypeOf(mX);
    if (xType == SourceType::Time || xType == SourceType::Index || xType == SourceType::Frequency)
        result = Error::InvalidOperation;
    else
        result = CreateSnapshotDataSet(setID, 0, name, number);
    const SourceType::Enum yType = TypeOf(mY);
    if (!(yType == SourceType::Time || yType == SourceType::Index || yType == SourceType::Frequency))
        result = CreateSnapshotDataSet(setID, 1, name, number);
    return result;
}

ZData::DataError::Enum ZDataBundle2D::CreateSnapshotDataSet(
    ExperimentUID& setID, unsigned int input, const QString& name, unsigned int number)
{
    using namespace ZDataBundle2DNs;
    const unsigned int rows = GetAlignedDataSize();
    ZDataInput* target = input == 0 ? mX : input == 1 ? mY : nullptr;
    if (!target)
        return Error::NoDataConnection;
    if (TypeOf(target) == SourceType::Time)
        return Error::InvalidOperation;
    ZDataMeasurement* measurement = target->GetDataMeasurement()
        ? ZDataRepository::GetActualDataMeasurement(target->GetDataSource())
        : nullptr;
    if (!measurement || rows == 0)
        return Error::NoDataConnection;
    ZData::IDataInfo* info = target->GetDataInfo();
    ZDataSet* set = measurement->GetDataSet(info ? info->GetDataSetID() : ZData::NullSetID);
    if (!set)
        return Error::NoDataConnection;
    const bool completed = GetCurrentDataAccessMode() == ZDataSetAdapterAccessMode::Enum(1);
    const unsigned int size = completed ? set->GetDataSizeCompletedBuffer() : set->GetDataSize();
    if (size == 0)
        return Error::NoDataConnection;
    unsigned int first = 0;
    unsigned int count = rows;
    double time = 0.0;
    if (target->HasSoftFrameAdapter())
        target->GetSoftFrameBounds(first, count, time);
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    const ZData::DataError::Enum copied
        = set->_CopyDataStorageRangeAtIndex(first, count, &independent, &dependent, completed);
    if (copied != Error::NoError)
        return copied;
    setID = measurement->AddSpecialDataSet(Group::ScopeSnapshot, number, setID, name,
        ZData::IndependentVariableType::Enum(1), true, independent, dependent, time);
    return Error::NoError;
}

// ---- Nearest point ------------------------------------------------------------------------------

ZNearestDataPoint& ZDataBundle2D::GetNearestDataPointObject()
{
    if (!mNearest) {
        mNearest = std::make_unique<ZNearestDataPoint>();
        mNearest->NearestDataPointFoundEvent.AddDelegate(
            ZDataBundle2DNs::FoundDelegate(this, &ZDataBundle2D::OnFindNearestPointComplete));
    }
    return *mNearest;
}

void ZDataBundle2D::StartFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag)
{
    ZNearestDataPoint& search = GetNearestDataPointObject();
    search.SetBundle(this);
    search.StartFindNearestDataPoint(x, y, scaleX, scaleY, flag);
}

void ZDataBundle2D::StopFindNearestDataPoint()
{
    GetNearestDataPointObject().StopFindNearestDatapoint();
}

void ZDataBundle2D::OnFindNearestPointComplete(ZData::IDataBundle&, ZData::ZFindNearestPointEventArgs& args)
{
    // A released bundle has no consumer left to answer.
    if (IsReleased())
        return;
    Raise(FindNearestPointCompleteEvent, args, false);
}

// ---- Selections -----------------------------------------------------------------------------------

int ZDataBundle2D::CountMatchingInputs(const ZSelection& selection) const
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return 0;
    const auto criteria = ZData::MatchCriteria::Enum(48);
    int matches = 0;
    for (unsigned int input : { 1u, 0u })
        if (input < ZDataBundle::GetNumberOfInputs()
            && repository->CompareTokens(selection.GetDataToken(), GetDataTokenForInput(input), criteria))
            ++matches;
    return matches;
}

template<class Args>
void ZDataBundle2D::RaiseForMatches(ZEvent<ZData::IDataBundle&, Args&>& event, Args& args)
{
    const int matches = CountMatchingInputs(args.mSelection);
    for (int i = 0; i < matches && event.HasDelegates(); ++i)
        Raise(event, args, false);
}

void ZDataBundle2D::RaiseSelectionAddedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionAddedEvent, args);
}

void ZDataBundle2D::RaiseSelectionUpdatedEvent(ZData::ZSelectionUpdatedEventArgs& args)
{
    RaiseForMatches(SelectionUpdatedEvent, args);
}

void ZDataBundle2D::RaiseSelectionActivatedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionActivatedEvent, args);
}

void ZDataBundle2D::RaiseSelectionDeactivatedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionDeactivatedEvent, args);
}

void ZDataBundle2D::RaiseSelectionDeletedEvent(ZData::ZSelectionEventArgs& args)
{
    RaiseForMatches(SelectionDeletedEvent, args);
}

void ZDataBundle2D::RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args)
{
    // Held back while an input connects, unlike the other kinds.
    Raise(InputDataSourceRecoveredEvent, args, true);
}

void ZDataBundle2D::AddSelections(unsigned int inputA, ZDataValue& fromA, ZDataValue& toA, ZSelection& outA,
    unsigned int inputB, ZDataValue& fromB, ZDataValue& toB, ZSelection& outB)
{
    const unsigned int inputs = ZDataBundle::GetNumberOfInputs();
    if (inputA < inputs)
        outA = ZDataBundle::AddSelection(inputA, fromA, toA);
    if (inputB >= inputs)
        return;
    outB = ZDataBundle::AddSelection(inputB, fromB, toB);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (inputA >= inputs || !manager)
        return;
    manager->UpdateSelections(outA, outB, GetInput(inputA), GetInput(inputB));
}

void ZDataBundle2D::AddSelections(ZSelection& a, ZSelection& b)
{
    a.SetOwnerBundle(this);
    b.SetOwnerBundle(this);
    const ExperimentUID id = CreateSelection(0);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (id == ZData::NullSelectionID || !manager)
        return;
    a = manager->GetSelection(id);
    a.SetInfiniteRange();
    ZDataBundle::UpdateSelection(0, a, false);
}

void ZDataBundle2D::ShowInactiveSelection(
    ISelectionManager& manager, ISelectionSet* set, const ZSelection& selection)
{
    if (set)
        set->StopSelectionThread();
    manager.DeleteAllSelectionsForSelectionID(selection.GetID());
    if (!set)
        return;
    set->AddSelection(selection, true);
    set->NotifySelectionActivationChanged(selection, selection);
}

ISelectionSet* ZDataBundle2D::PrepareRangeSelection(
    ISelectionManager& manager, unsigned int input, ZSelection& selection, ISelectionSet* set, bool& created)
{
    created = false;
    if (selection.GetID() == ZData::NullSelectionID) {
        ZDataValue begin;
        ZDataValue end;
        selection.GetDataRange(begin, end);
        selection = ZDataBundle::AddSelection(input, begin, end);
        set = manager.GetSelectionSet(selection.GetID());
        created = true;
    }
    if (set)
        return set;
    set = manager.CreateSelectionSet(selection.GetID(), selection.GetDataToken(), GetSelectionScopeID());
    if (set)
        InsertInputSelectionAdapter(*GetInput(input), set);
    return set;
}

void ZDataBundle2D::UpdateSelections(
    unsigned int inputA, ZSelection& a, unsigned int inputB, ZSelection& b, bool force)
{
    a.SetOwnerBundle(this);
    b.SetOwnerBundle(this);
    const unsigned int inputs = ZDataBundle::GetNumberOfInputs();
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (inputA >= inputs || inputB >= inputs || !GetInput(inputA) || !GetInput(inputB) || !manager)
        return;
    ISelectionSet* setA = manager->GetSelectionSet(a.GetID());
    ISelectionSet* setB = manager->GetSelectionSet(b.GetID());
    if (!force && setA && setB && setA->CheckForMatchingDataRange(a) && setB->CheckForMatchingDataRange(b))
        return;
    if (!a.IsActive() || !b.IsActive()) {
        // The sets keep the inactive selections without their derived rows.
        ShowInactiveSelection(*manager, setB, b);
        if (setA)
            ShowInactiveSelection(*manager, setA, a);
        SetBundleSelection(ZSelection::EMPTY_SELECTION);
        return;
    }
    if (a.GetSelectionType() != ZSelection::DataRange)
        return;
    bool createdA = false;
    setA = PrepareRangeSelection(*manager, inputA, a, setA, createdA);
    if (!setA)
        return;
    const ZSelection storedA = manager->GetSelection(a.GetID());
    bool addedA = false;
    // A range over the time axis is the bundle's own selection.
    if (IsOnTimeMeasurement(inputA))
        SetBundleSelection(a);
    else
        addedA = setA->AddSelection(a, false);
    bool createdB = false;
    setB = PrepareRangeSelection(*manager, inputB, b, setB, createdB);
    if (!setB)
        return;
    if (!setB->AddSelection(b, false) && !addedA && !force) {
        // Nothing to work out again only when neither selection is new or
        // differs from the one stored for it.
        const ZSelection storedB = manager->GetSelection(b.GetID());
        const bool sameA = !createdA && storedA == a && storedA.IsActive() == a.IsActive();
        const bool sameB = !createdB && storedB == b && storedB.IsActive() == b.IsActive();
        if (sameA && sameB)
            return;
    }
    manager->UpdateSelections(a, b, GetInput(inputA), GetInput(inputB));
}

void ZDataBundle2D::DeleteSelections(const ExperimentUID& a, const ExperimentUID& b)
{
    if (ISelectionManager* manager = ISelectionManager::sInstance) {
        manager->DeleteSelection(a);
        manager->DeleteSelection(b);
    }
}

void ZDataBundle2D::SelectionActivationChanged(ZSelection& selection)
{
    if (ISelectionManager* manager = ISelectionManager::sInstance)
        manager->SelectionActivationChanged(selection);
}

void ZDataBundle2D::UpdateSelection(unsigned int input, ZSelection& selection, bool background)
{
    using namespace ZDataBundle2DNs;
    ZDataInput* target = input < ZDataBundle::GetNumberOfInputs() ? GetInput(input) : nullptr;
    ISelectionManager* manager = ISelectionManager::sInstance;
    ZData::IRepository* repository = ZData::Repository();
    if (!target || !manager)
        return;
    ZSelectionResult result = ZSelectionResult::EMPTY_SELECTION_RESULT;
    unsigned int lo = 0;
    unsigned int hi = 0;
    selection.GetOrderedIndexRange(lo, hi);
    if (selection.GetSelectionType() == ZSelection::IndexRange && lo != ZSelection::kNoIndex
        && hi != ZSelection::kNoIndex && !IsTimeOrIndex(target) && repository
        && repository->CompareTokens(
            target->GetDataToken(), selection.GetDataToken(), ZData::MatchCriteria::Enum(48))) {
        if (GetEffectiveAlignmentMode() != ZData::ZAlignmentMode::Index && !selection.GetIndexesConverted()) {
            // Aligned rows become the input's own indexes, once.
            unsigned int start = ZSelection::kNoIndex;
            for (unsigned int i = lo;; ++i) {
                start = target->GetReferenceIndex(i, true);
                if (start != ZSelection::kNoIndex || i == hi)
                    break;
            }
            unsigned int end = ZSelection::kNoIndex;
            for (unsigned int i = hi;; --i) {
                end = target->GetReferenceIndex(i, false);
                if (end != ZSelection::kNoIndex || i == lo)
                    break;
            }
            selection.SetIndexRange(start, end);
            selection.SetIndexesConverted(true);
        }
        selection.GetOrderedIndexRange(lo, hi);
        if (selection.GetIndexesConverted()) {
            lo = target->GetAlignedIndex(lo);
            hi = target->GetAlignedIndex(hi);
        }
        const unsigned int mid = lo + (hi - lo) / 2;
        auto read = [&](unsigned int row, ZDataValue& x, ZDataValue& y, const char* which) {
            const ZData::DataError::Enum error = GetDataPoint(row, x, y);
            if (error == Error::NoError)
                return true;
            qCDebug(lcDataRepository).noquote()
                << QStringLiteral("ZDataBundle2D::UpdateSelection: Error getting data values for index type "
                                  "selection %1 point: errorr = %2(%3)")
                       .arg(QLatin1String(which), ZData::DataError::names[int(error)])
                       .arg(int(error));
            selection = ZSelection::EMPTY_SELECTION;
            return false;
        };
        bool ok = read(lo, result.mFirstX, result.mFirstY, "start");
        if (ok && lo == hi) {
            result.mLastX = result.mMidpointX = result.mFirstX;
            result.mLastY = result.mMidpointY = result.mFirstY;
        } else if (ok) {
            ok = read(hi, result.mLastX, result.mLastY, "stop")
                && read(mid, result.mMidpointX, result.mMidpointY, "mid");
        }
        if (ok && !selection.IsEmpty()) {
            result.mCount = 1;
            result.mFirstIndex = std::int32_t(lo);
            result.mLastIndex = std::int32_t(hi);
            result.mMidpointIndex = std::int32_t(mid);
        } else {
            result = ZSelectionResult::EMPTY_SELECTION_RESULT;
        }
    } else if (selection.GetSelectionType() == ZSelection::DataRange
        && target->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true)) {
        // Set again so that the range is taken in the input's current unit.
        ZDataValue begin;
        ZDataValue end;
        selection.GetDataRange(begin, end);
        selection.SetDataRange(begin, end);
    }
    manager->UpdateSelection(selection, background, true, result);
}

void ZDataBundle2D::DeleteSelection(unsigned int input, const ExperimentUID& selectionID)
{
    if (input == 0 && GetBundleSelection().GetSelectionType() == ZSelection::DataRange)
        SetBundleSelection(ZSelection::EMPTY_SELECTION);
    ZDataBundle::DeleteSelection(input, selectionID);
}

ZSelectionList ZDataBundle2D::GetSelectionList(unsigned int input) const
{
    ZSelectionList list = ZDataBundle::GetSelectionList(input);
    const ZSelection& bundleSelection = GetBundleSelection();
    if (input == 0 && bundleSelection.GetSelectionType() == ZSelection::DataRange && list.isEmpty()
        && !(bundleSelection == ZSelection::EMPTY_SELECTION))
        list.append(bundleSelection);
    return list;
}

void ZDataBundle2D::UpdateSelections()
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager || !mX || !mY)
        return;
    // The user's value range of each input, or an empty selection.
    auto rangeOf = [manager](const ZDataInput& input) -> ZSelection {
        ZSelectionList list;
        if (ISelectionSet* set = manager->GetSelectionSet(input.GetSelectionSet()))
            set->GetListOfSelections(list);
        for (const ZSelection& selection : qAsConst(list))
            if (selection.GetSelectionType() == ZSelection::DataRange)
                return selection;
        return ZSelection::EMPTY_SELECTION;
    };
    manager->UpdateSelections(rangeOf(*mX), rangeOf(*mY), mX, mY);
}

// ---- Excluded data and deletion ----------------------------------------------------------------

ZData::DataError::Enum ZDataBundle2D::ExcludeCurrentSelection()
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input) {
        result = ExcludeSelectedDataForInput(*GetInput(input), records);
        if (result != ZData::DataError::NoError)
            break;
    }
    PushIncludeExcludeTransaction(records);
    return result;
}

ZData::DataError::Enum ZDataBundle2D::ReverseLastExclude()
{
    return ReverseLastIncludeExcludeTransaction();
}

ZData::DataError::Enum ZDataBundle2D::ReverseLastInclude()
{
    return ReverseLastIncludeExcludeTransaction();
}

bool ZDataBundle2D::CanDeleteData() const
{
    using namespace ZDataBundle2DNs;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input) {
        ZDataInput* target = GetInput(input);
        const SourceType::Enum type = TypeOf(target);
        if (type == SourceType::ModelRange || SourceType::IsDataParameterDataSource(type)
            || type == SourceType::VideoAnalysis || InGroup(target, Group::Enum(3)))
            return false;
    }
    return true;
}

bool ZDataBundle2D::CanExcludeData() const
{
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        if (ZData::DataSourceType::IsDataParameterDataSource(ZDataBundle2DNs::TypeOf(GetInput(input))))
            return false;
    return true;
}

bool ZDataBundle2D::HasExcludedData() const
{
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        if (InputHasExcludedData(input))
            return true;
    return false;
}

bool ZDataBundle2D::CurrentSelectionHasExcludedData() const
{
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input) {
        ISelectionSet* set = GetSelectionSetFromInput(*GetInput(input));
        if (!set)
            continue;
        ZSelectionList list;
        set->GetListOfAllSelections(list);
        for (const ZSelection& selection : list)
            if (selection.IsExcluded())
                return true;
    }
    return false;
}

bool ZDataBundle2D::CurrentSelectionHasNonExcludedData() const
{
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input) {
        ZDataInput* target = GetInput(input);
        if (ZDataBundle2DNs::IsTimeOrIndex(target))
            continue;
        QVector<ISelectionSet*> sets;
        ISelectionManager* manager = ISelectionManager::sInstance;
        if (GetForceSelectionAdapters() && manager)
            sets = manager->GetSelectionSetList(target->GetDataToken(), GetSelectionScopeID());
        else if (ISelectionSet* own = GetSelectionSetFromInput(*target))
            sets.append(own);
        for (ISelectionSet* set : qAsConst(sets)) {
            ZSelectionList list;
            set->GetListOfAllSelections(list);
            for (const ZSelection& selection : list) {
                if (selection.GetSelectionType() != ZSelection::IndexRange)
                    continue;
                unsigned int first = 0;
                unsigned int last = 0;
                selection.GetOrderedIndexRange(first, last);
                for (unsigned int row = first; row <= last && row != ZSelection::kNoIndex; ++row) {
                    ZDataValue value;
                    if (target->GetDataAtIndexFromDataStream(row, value) == ZData::DataError::NoError
                        && (value.GetFlags() & ZDataValue::Excluded) == 0)
                        return true;
                }
            }
        }
    }
    return false;
}

ZData::DataError::Enum ZDataBundle2D::IncludeCurrentSelection()
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input) {
        ZDataInput* target = GetInput(input);
        if (ZDataBundle2DNs::IsTimeOrIndex(target))
            continue;
        ISelectionSet* set = GetSelectionSetFromInput(*target);
        if (!set)
            continue;
        ZSelectionList list;
        set->GetListOfAllSelections(list);
        for (ZSelection& selection : list) {
            if (!selection.IsInternal())
                continue;
            unsigned int first = 0;
            unsigned int last = 0;
            selection.GetOrderedIndexRange(first, last);
            ExperimentUID transaction;
            const ZData::DataError::Enum included = target->IncludeData(transaction, first, last);
            if (included != ZData::DataError::NoError) {
                result = included;
                break;
            }
            selection.SetExcluded(false);
            ZSelectionResult none;
            set->UpdateSelection(selection, false, true, none);
            DataSetTransactionReversalRec record;
            record.mDataToken = target->GetDataToken();
            record.mTransactionID = transaction;
            records.append(record);
            result = ZData::DataError::NoError;
        }
    }
    PushIncludeExcludeTransaction(records);
    return result;
}

ZData::DataError::Enum ZDataBundle2D::DeleteSelectedData()
{
    QList<ZData::ZInputBatchInfo> list;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        PrepareBatchInfoListToDeleteOnlySelectedDataForInput(GetInput(input), list, true);
    return list.isEmpty() ? ZData::DataError::NoError : DeleteData(list);
}

ZData::DataError::Enum ZDataBundle2D::DeleteExcludedData()
{
    QList<ZData::ZInputBatchInfo> list;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        PrepareBatchInfoListToDeleteExcludedDataForInput(GetInput(input), list, false);
    return list.isEmpty() ? ZData::DataError::NoError : DeleteData(list);
}

ZData::DataError::Enum ZDataBundle2D::DeleteExcludedSelectedData()
{
    qCDebug(lcDataRepository) << "ZDataBundle2D::DeleteExcludedSelectedData";
    QList<ZData::ZInputBatchInfo> list;
    for (unsigned int input = 0; input < ZDataBundle::GetNumberOfInputs(); ++input)
        PrepareBatchInfoListToDeleteExcludedSelectedDataForInput(GetInput(input), list, true);
    return list.isEmpty() ? ZData::DataError::NoError : DeleteData(list);
}

ZData::DataError::Enum ZDataBundle2D::ReverseLastDeleteData()
{
    const ZData::DataError::Enum result = ZDataBundle::ReverseLastDeleteData();
    if (result != ZData::DataError::NoError)
        return result;
    if (GetAligningTasks().isEmpty()) {
        UpdateSelections();
    } else {
        // The selections are refreshed once the rows are aligned again.
        AligningTask& newest = const_cast<AligningTask&>(GetAligningTasks().last());
        newest.mFlags |= TaskUpdateSelections;
    }
    return ZData::DataError::NoError;
}

void ZDataBundle2D::NotifyRecoverableDataSetPermanentlyDeleted(
    ZRecoverableDataListener& listener, ZData::ZDataSetDeletedEventArgs& args)
{
    const ExperimentUID id = args.mDataSetID;
    Forwarder::NotifyRecoverableDataSetPermanentlyDeleted(listener, args);
    for (int i = mDeletedPredictionSets.size() - 1; i >= 0; --i)
        if (mDeletedPredictionSets.at(i) == id)
            mDeletedPredictionSets.remove(i);
}

// ---- Prediction data sets --------------------------------------------------------------------------

void ZDataBundle2D::CreateAndConnectToPredictionDataSets()
{
    using namespace ZDataBundle2DNs;
    ZDataRepository* repository = ZDataBundle2DNs::Repository();
    if (!repository || !mX || !mY)
        return;
    ZDataMeasurement* ym = ZDataRepository::GetActualDataMeasurement(mY->GetDataSource());
    if (!ym)
        return;
    const QString name = repository->GetPredictionSetNameFormat();
    const unsigned int n = repository->TakeNextPredictionNumber();
    auto type = ZData::IndependentVariableType::Enum(2);
    const bool independentX = SourceType::IsIndependentMeasurementType(TypeOf(mX));
    if (independentX) {
        if (ZData::IDataMeasurement* xMeasurement = mX->GetDataMeasurement())
            type = xMeasurement->GetIndependentVariableType();
    }
    ZDataMeasurement* xm = nullptr;
    if (!independentX) {
        xm = ZDataRepository::GetActualDataMeasurement(mX->GetDataSource());
        if (!xm)
            return;
    }
    ExperimentUID id;
    ym->SuspendEventFiring();
    ym->CreatePredictionDataSet(id, name, n, type);
    if (xm) {
        xm->SuspendEventFiring();
        xm->CreatePredictionDataSet(id, name, n, type);
    }
    ym->ResumeEventFiring();
    if (xm)
        xm->ResumeEventFiring();
    ZDataBundle::ConnectInputToData(mY, mY->GetDataSource(), id, false, true, false, false);
    if (TypeOf(mX) != SourceType::Index)
        ZDataBundle::ConnectInputToData(mX, mX->GetDataSource(), id, false, true, false, false);
}

ZDataBundle2D::AppendEntry ZDataBundle2D::MakeEntry(ZDataInput* input, unsigned int sizeBefore) const
{
    AppendEntry entry;
    entry.mInput = input;
    entry.mSizeBefore = sizeBefore;
    entry.mLastReference = input->GetReferenceIndex(input->GetDataSize() - 1, false);
    return entry;
}

ZData::DataError::Enum ZDataBundle2D::AppendPredictionData(const ZDataValue& x, const ZDataValue& y)
{
    QVector<ZDataValue> xs { x };
    QVector<ZDataValue> ys { y };
    return AppendPredictionData(xs, ys);
}

ZData::DataError::Enum ZDataBundle2D::AppendPredictionData(QVector<ZDataValue>& xs, QVector<ZDataValue>& ys)
{
    using namespace ZDataBundle2DNs;
    if (xs.size() != ys.size())
        return Error::InvalidValue;
    if (xs.isEmpty())
        return Error::NoError;
    if (!mX || !mY || !mX->IsConnectedToData() || !mY->IsConnectedToData())
        return Error::NoDataConnection;
    if (!InGroup(mY, Group::Prediction))
        return Error::InvalidOperation;
    AppendRecord record;
    record.mID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    if (SourceType::IsIndependentMeasurementType(TypeOf(mX))) {
        const unsigned int before = mY->GetDataSize();
        const ZData::DataError::Enum result
            = xs.size() == 1 ? mY->AppendDataValue(xs.first(), ys.first()) : mY->AppendDataRange(xs, ys);
        if (result != Error::NoError)
            return result;
        record.mEntries.push_back(MakeEntry(mY, before));
    } else {
        if (!InGroup(mX, Group::Prediction))
            return Error::InvalidOperation;
        // Both sets are indexed by the x input's row count.
        QVector<ZDataValue> independents;
        independents.reserve(xs.size());
        const unsigned int base = mX->GetDataSize();
        for (int i = 0; i < xs.size(); ++i)
            independents.append(ZDataValue(double(base + unsigned(i))));
        for (ZDataInput* input : { mX, mY }) {
            const QVector<ZDataValue>& values = input == mX ? xs : ys;
            const unsigned int before = input->GetDataSize();
            const ZData::DataError::Enum result = values.size() == 1
                ? input->AppendDataValue(independents.first(), values.first())
                : input->AppendDataRange(independents, values);
            if (result != Error::NoError)
                return result;
            record.mEntries.push_back(MakeEntry(input, before));
        }
    }
    mPredictionAppends.push_back(std::move(record));
    return Error::NoError;
}

ZData::DataError::Enum ZDataBundle2D::ReverseLastPredictionDataAppend()
{
    using namespace ZDataBundle2DNs;
    if (mPredictionAppends.empty())
        return Error::NoError;
    if (!mX || !mY || !mX->IsConnectedToData() || !mY->IsConnectedToData())
        return Error::NoDataConnection;
    const AppendRecord record = std::move(mPredictionAppends.back());
    mPredictionAppends.pop_back();
    bool undone = false;
    for (const AppendEntry& entry : record.mEntries) {
        if (!entry.mInput)
            continue;
        ExperimentUID transaction;
        const ZData::DataError::Enum result
            = entry.mInput->DeleteDataRange(transaction, entry.mSizeBefore, entry.mLastReference, false);
        if (result != Error::NoError)
            return result;
        undone = true;
    }
    return undone ? Error::NoError : Error::NoDataConnection;
}

ZData::DataError::Enum ZDataBundle2D::DeleteCurrentPredictionDataSets()
{
    using namespace ZDataBundle2DNs;
    if (!mX || !mY || !mX->IsConnectedToData() || !mY->IsConnectedToData())
        return Error::NoDataConnection;
    if (!InGroup(mY, Group::Prediction))
        return Error::InvalidOperation;
    if (TypeOf(mY) != SourceType::SensorMeasurement)
        return ZData::DataError::Enum(1);
    const ExperimentUID id = mY->GetDataInfo()->GetDataSetID();
    mDeletedPredictionSets.append(id);
    if (ZDataRepository* repository = ZDataBundle2DNs::Repository())
        repository->DeleteDataSets(Group::Prediction, id, true);
    return Error::NoError;
}

void ZDataBundle2D::ReverseLastPredictionDataSetsDelete()
{
    if (mDeletedPredictionSets.isEmpty())
        return;
    const ExperimentUID id = mDeletedPredictionSets.takeLast();
    if (ZDataRepository* repository = ZDataBundle2DNs::Repository())
        repository->RecoverDataSets(ZData::DataParameter::DataGroup::Prediction, id);
}

ZData::DataError::Enum ZDataBundle2D::GetCurrentPreviewPoint(ZDataValue& x, ZDataValue& y) const
{
    x = ZDataValue();
    y = ZDataValue();
    const auto mode = GetDataCollectionState().mRecordingMode;
    if (!ZData::RecordingMode::IsPreviewMode(mode) || !mX || !mY)
        return ZData::DataError::ValueNotFound;
    const ZData::DataError::Enum xResult = mX->ZDataAdapter::GetCurrentPreviewDataValue(x);
    const ZData::DataError::Enum yResult = mY->ZDataAdapter::GetCurrentPreviewDataValue(y);
    return xResult == ZData::DataError::NoError ? xResult : yResult;
}

// ---- Connection, frame mode and time-axis offsets ------------------------------------------------

void ZDataBundle2D::ConnectInputToData(unsigned int input, const ZDataToken& token)
{
    Forwarder::ConnectInputToData(input, token);
    AddOffsetAdapterIfAppropriate();
}

void ZDataBundle2D::SetFrameMode(ZData::FrameMode::Enum mode)
{
    Forwarder::SetFrameMode(mode);
    AddOffsetAdapterIfAppropriate();
}

ZDataInput* ZDataBundle2D::OtherInput(unsigned int input) const
{
    return input == 0 ? mY : input == 1 ? mX : nullptr;
}

bool ZDataBundle2D::IsOnTimeMeasurement(unsigned int input) const
{
    return ZDataBundle2DNs::TypeOf(GetInput(input)) == ZData::DataSourceType::Time;
}

int ZDataBundle2D::OffsetInputData(unsigned int input, double offset)
{
    if (input >= ZDataBundle::GetNumberOfInputs())
        return ZData::DataError::InputIndexInvalid;
    if (!IsOnTimeMeasurement(input))
        return ZDataBundle::OffsetInputData(input, offset);
    ZDataInput* other = OtherInput(input);
    ZData::IDataInfo* info = other ? other->GetDataInfo() : nullptr;
    ZDataRepository* repository = ZDataBundle2DNs::Repository();
    if (!info || !other->GetDataSource() || !repository)
        return ZData::DataError::NoDataConnection;
    const double value = ZDataBundle2DNs::NumberOrNaN(GetInput(input)->UnitConvertDataIn(ZDataValue(offset)));
    return repository->OffsetIndependentData(
        other->GetDataSource()->GetDataSourceEUID(), info->GetDataSetID(), value);
}

int ZDataBundle2D::OffsetInputDataByDelta(unsigned int input, double delta)
{
    if (input >= ZDataBundle::GetNumberOfInputs())
        return ZData::DataError::InputIndexInvalid;
    if (!IsOnTimeMeasurement(input))
        return ZDataBundle::OffsetInputDataByDelta(input, delta);
    ZDataInput* other = OtherInput(input);
    ZData::IDataInfo* info = other ? other->GetDataInfo() : nullptr;
    ZDataRepository* repository = ZDataBundle2DNs::Repository();
    if (!info || !other->GetDataSource() || !repository)
        return ZData::DataError::NoDataConnection;
    const double value = ZDataBundle2DNs::NumberOrNaN(GetInput(input)->UnitConvertDataIn(ZDataValue(delta)))
        + info->GetCurrentIndependentValueOffset();
    return repository->OffsetIndependentData(
        other->GetDataSource()->GetDataSourceEUID(), info->GetDataSetID(), value);
}

bool ZDataBundle2D::CanOffsetInputData(unsigned int input) const
{
    if (input >= ZDataBundle::GetNumberOfInputs() || !IsOnTimeMeasurement(input))
        return false;
    ZDataInput* other = OtherInput(input);
    if (!other || other->FindDataAdapter(ZData::DataAdapterType::QuickCalc, true)
        || other->FindDataAdapter(ZData::DataAdapterType::Smooth, true)
        || other->FindDataAdapter(ZData::DataAdapterType::Offset, true))
        return false;
    ZData::IDataInfo* info = other->GetDataInfo();
    return info && info->CanOffsetIndependentValues();
}

double ZDataBundle2D::GetCurrentOffsetValueForInput(unsigned int input) const
{
    if (input >= ZDataBundle::GetNumberOfInputs())
        return 0.0;
    if (!IsOnTimeMeasurement(input))
        return ZDataBundle::GetCurrentOffsetValueForInput(input);
    ZDataInput* other = OtherInput(input);
    ZData::IDataInfo* info = other ? other->GetDataInfo() : nullptr;
    const double offset = info ? info->GetCurrentIndependentValueOffset() : 0.0;
    return ZDataBundle2DNs::NumberOrNaN(GetInput(input)->UnitConvertDataOut(ZDataValue(offset)));
}
