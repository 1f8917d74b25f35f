// ZDataBundle: interpolation requests of its consumers and their controller.

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZDataBundle.h"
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
    if (!mInterpolationController) {
        mInterpolationController = new ZInterpolationController();
        mInterpolationController->CompletedEvent.AddDelegate(
            ZDataBundleInterpolationNs::CompletedDelegate(this, &ZDataBundle::OnInterpolationCompleted));
        mInterpolationController->RequestDeletionEvent.AddDelegate(
            ZDataBundleInterpolationNs::DeletionDelegate(
                this, &ZDataBundle::OnInterpolationControllerRequestDeletion));
    }
    mInterpolationController->RequestListOfInterpolatedValues(method, yInput, xInput, value);
}

void ZDataBundle::CancelInterpolatedValuesRequest()
{
    if (mInterpolationController)
        mInterpolationController->CancelInterpolation();
}

void ZDataBundle::CancelInterpolationForInput(ZDataInput* input)
{
    if (!input)
        return;
    if (mInterpolationController) {
        InterpolationParameters parameters;
        parameters.mYInput = nullptr;
        parameters.mXInput = nullptr;
        mInterpolationController->GetInterpolationParameters(parameters);
        if (parameters.mYInput == input || parameters.mXInput == input)
            mInterpolationController->CancelInterpolation();
        // The caller frees or rewires the input next: no cancelled pass (this
        // one or an earlier one that a newer request replaced) may still read it.
        mInterpolationController->WaitForCancellation();
    }
    // A retired controller has nothing pending, but a cancelled pass of it
    // may not have acknowledged yet.
    if (mRetiredInterpolationController)
        mRetiredInterpolationController->WaitForCancellation();
}

void ZDataBundle::OnInterpolationCompleted(
    ZInterpolationController& controller, ZData::ZInterpolatedValuesResultArgs& args)
{
    Q_UNUSED(controller);
    RaiseInterpolationCompletedEvent(args);
}

void ZDataBundle::OnInterpolationControllerRequestDeletion(ZInterpolationController& controller)
{
    if (&controller != mInterpolationController)
        return;
    ZDataBundleInterpolationNs::Unsubscribe(this, mInterpolationController);
    // The request comes from the controller's own timer handler: it is
    // deleted on the next turn of the event loop, and the next request
    // makes a new one meanwhile.
    delete mRetiredInterpolationController;
    mRetiredInterpolationController = mInterpolationController;
    mInterpolationController = nullptr;
    mRetiredControllerTimer.Start();
}

void ZDataBundle::OnRetiredControllerTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
    // The destructor cancels the worker and waits for its thread to end.
    delete mRetiredInterpolationController;
    mRetiredInterpolationController = nullptr;
}

void ZDataBundle::DeleteInterpolationControllers()
{
    mRetiredControllerTimer.Stop();
    if (mInterpolationController) {
        ZDataBundleInterpolationNs::Unsubscribe(this, mInterpolationController);
        mInterpolationController->CancelInterpolation();
        mInterpolationController->WaitForCancellation();
        delete mInterpolationController;
        mInterpolationController = nullptr;
    }
    delete mRetiredInterpolationController;
    mRetiredInterpolationController = nullptr;
}
