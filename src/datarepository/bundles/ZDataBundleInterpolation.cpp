// ZDataBundle: interpolation requests of its consumers and their controller.

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/bundles/ZInterpolationController.h"
#include "datarepository/bundles/ZInterpolationParameters.h"

namespace ZDataBundleInterpolationNs {

using CompletedDelegate = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZInterpolationController&,
    ZData::ZInterpolatedValuesResultArgs&>;
using DeletionDelegate = ZOneArgDelegate<ZDataBundle, ZDataBundle, ZInterpolationController&>;

void Unsubscribe(ZDataBundle* bundle, ZInterpolationController* controller)
{
    controller->CompletedEvent.RemoveDelegate(
        CompletedDelegate(bundle, &ZDataBundle::OnInterpolationCompleted));
    controller->RequestDeletionEvent.RemoveDelegate(
        DeletionDelegate(bundle, &ZDataBundle::OnInterpolationControllerRequestDeletion));
}

} // namespace ZDataBundleInterpolationNs

void ZDataBundle::RequestInterpolatedValuesForInputAt(
    ZData::InterpolationMethod::Enum method, ZDataInput* yInput, ZDataInput* xInput, const ZDataValue& value)
{
    if (!d->mInterpolationController) {
        d->mInterpolationController = std::make_unique<ZInterpolationController>();
        d->mInterpolationController->CompletedEvent.AddDelegate(
            ZDataBundleInterpolationNs::CompletedDelegate(this, &ZDataBundle::OnInterpolationCompleted));
        d->mInterpolationController->RequestDeletionEvent.AddDelegate(
            ZDataBundleInterpolationNs::DeletionDelegate(
                this, &ZDataBundle::OnInterpolationControllerRequestDeletion));
    }
    d->mInterpolationController->RequestListOfInterpolatedValues(method, yInput, xInput, value);
}

void ZDataBundle::CancelInterpolatedValuesRequest()
{
    if (d->mInterpolationController)
        d->mInterpolationController->CancelInterpolation();
}

void ZDataBundle::CancelInterpolationForInput(ZDataInput* input)
{
    if (!input)
        return;
    if (d->mInterpolationController) {
        InterpolationParameters parameters;
        parameters.mYInput = nullptr;
        parameters.mXInput = nullptr;
        d->mInterpolationController->GetInterpolationParameters(parameters);
        if (parameters.mYInput == input || parameters.mXInput == input)
            d->mInterpolationController->CancelInterpolation();
        // The caller frees or rewires the input next: no cancelled pass (this
        // one or an earlier one that a newer request replaced) may still read it.
        d->mInterpolationController->WaitForCancellation();
    }
    // A retired controller has nothing pending, but a cancelled pass of it
    // may not have acknowledged yet.
    if (d->mRetiredInterpolationController)
        d->mRetiredInterpolationController->WaitForCancellation();
}

void ZDataBundle::OnInterpolationCompleted(
    ZInterpolationController& controller, ZData::ZInterpolatedValuesResultArgs& args)
{
    Q_UNUSED(controller);
    RaiseInterpolationCompletedEvent(args);
}

void ZDataBundle::OnInterpolationControllerRequestDeletion(ZInterpolationController& controller)
{
    if (&controller != d->mInterpolationController.get())
        return;
    ZDataBundleInterpolationNs::Unsubscribe(this, d->mInterpolationController.get());
    // The request comes from the controller's own timer handler: it is
    // deleted on the next turn of the event loop, and the next request
    // makes a new one meanwhile.
    d->mRetiredInterpolationController.reset();
    d->mRetiredInterpolationController = std::move(d->mInterpolationController);
    d->mRetiredControllerTimer.Start();
}

void ZDataBundle::OnRetiredControllerTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
    // The destructor cancels the worker and waits for its thread to end.
    d->mRetiredInterpolationController.reset();
}

void ZDataBundle::DeleteInterpolationControllers()
{
    d->mRetiredControllerTimer.Stop();
    if (d->mInterpolationController) {
        ZDataBundleInterpolationNs::Unsubscribe(this, d->mInterpolationController.get());
        d->mInterpolationController->CancelInterpolation();
        d->mInterpolationController->WaitForCancellation();
        d->mInterpolationController.reset();
    }
    d->mRetiredInterpolationController.reset();
}
