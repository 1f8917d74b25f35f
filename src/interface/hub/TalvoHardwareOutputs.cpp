#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"

namespace TalvoHardwareOutputsNs {

constexpr int sCartType = 1029;

// The cart's fan and motor: the outputs the hub adds and removes itself.
bool IsCartOutput(Drovek::OutputDeviceType::Enum type)
{
    return int(type) == 7 || int(type) == 12;
}

bool IsCartAccessory(Drovek::AccessoryDeviceType::Enum type)
{
    return int(type) == 2 || int(type) == 3 || int(type) == 5;
}

} // namespace TalvoHardwareOutputsNs

Drovek::IOutput* TalvoHardware::AddOutputToInterface(
    Drovek::OutputDeviceType::Enum type, Drovek::IInterface* hardwareInterface)
{
    namespace Ns = TalvoHardwareOutputsNs;
    if (!Ns::IsCartOutput(type) || hardwareInterface == nullptr
        || hardwareInterface->GetInterfaceType() != Ns::sCartType || !hardwareInterface->Outputs().isEmpty())
        return nullptr;
    auto* cart = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (cart == nullptr || !cart->AppendOutputChannel(type, true))
        return nullptr;
    const Drovek::OutputCollection outputs = cart->Outputs();
    if (outputs.isEmpty() || outputs.first() == nullptr)
        return nullptr;
    Drovek::IOutput* output = outputs.first();
    const QString tag
        = int(type) == 7 ? QStringLiteral("VindraAccessory") : QStringLiteral("BrevantAccessory");
    output->SetOutputName(ZHWResourceInfo::Instance()->GetLocalizedInterfaceName(tag));
    if (OutputAdded.HasDelegates()) {
        Drovek::OutputChangedEventArgs args(output, true);
        OutputAdded.Fire(*output, args);
    }
    return output;
}

bool TalvoHardware::AddAccessoryToInterface(
    Drovek::AccessoryDeviceType::Enum type, Drovek::IInterface* hardwareInterface)
{
    namespace Ns = TalvoHardwareOutputsNs;
    auto* cart = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (cart == nullptr || cart->GetInterfaceType() != Ns::sCartType || !Ns::IsCartAccessory(type))
        return false;
    return cart->IsAccessoryDetected() ? cart->AddAccessory(type) : cart->SetAccessory(type);
}

bool TalvoHardware::RemoveAccessoryFromInterface(
    Drovek::AccessoryDeviceType::Enum type, Drovek::IInterface* hardwareInterface)
{
    namespace Ns = TalvoHardwareOutputsNs;
    auto* cart = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (cart == nullptr || cart->GetInterfaceType() != Ns::sCartType || !Ns::IsCartAccessory(type))
        return false;
    if (cart->GetAccessoryDeviceType() == type)
        cart->SetAccessory(Drovek::AccessoryDeviceType::Enum(0));
    else
        cart->RemoveAccessory(type);
    return false;
}

bool TalvoHardware::RemoveOutput(Drovek::IOutput* output, bool keep)
{
    auto* talvo = dynamic_cast<TalvoOutput*>(output);
    if (talvo == nullptr || !TalvoHardwareOutputsNs::IsCartOutput(talvo->GetOutputDeviceType()))
        return false;
    TalvoInterface* owner = talvo->GetTalvoInterface();
    if (owner == nullptr)
        return false;
    if (TalvoInterfaceChannel* channel = owner->GetOutputChannel(talvo)) {
        if (keep)
            mRemovedOutputs.insert(talvo, channel);
        owner->RemoveOutput(channel, keep);
        return true;
    }
    if (!owner->RemoveOutput(talvo))
        return false;
    if (keep)
        mRemovedOutputs.insert(talvo, nullptr);
    else
        delete talvo;
    return true;
}

bool TalvoHardware::RestoreOutput(Drovek::IOutput* output)
{
    auto* talvo = dynamic_cast<TalvoOutput*>(output);
    if (talvo == nullptr || !TalvoHardwareOutputsNs::IsCartOutput(talvo->GetOutputDeviceType())
        || !mRemovedOutputs.contains(talvo))
        return false;
    const QVector<TalvoInterface*> present = mInterfaces;
    Drovek::IInterfaceChannel* channel = mRemovedOutputs.take(talvo);
    TalvoInterface* target = channel != nullptr ? dynamic_cast<TalvoInterface*>(channel->GetInterface())
                                                : talvo->GetTalvoInterface();
    if (target != nullptr && present.contains(target))
        return target->RestoreOutput(talvo, channel);
    // The interface is gone for now: the output waits for it.
    mRemovedOutputs.insert(talvo, channel);
    return true;
}

bool TalvoHardware::DeleteRemovedOutput(ExperimentUID outputID)
{
    for (auto it = mRemovedOutputs.begin(); it != mRemovedOutputs.end(); ++it)
        if (it.key()->GetEUID() == outputID) {
            TalvoOutput* output = it.key();
            mRemovedOutputs.erase(it);
            delete output;
            return true;
        }
    return false;
}

void TalvoHardware::DeleteRemovedOutputs()
{
    const QList<TalvoOutput*> outputs = mRemovedOutputs.keys();
    mRemovedOutputs.clear();
    qDeleteAll(outputs);
}

void TalvoHardware::SetOutputVoltage(Drovek::IInterface* hardwareInterface, double volts)
{
    auto* talvo = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (talvo == nullptr || !mInterfaces.contains(talvo))
        return;
    for (Drovek::IOutput* output : talvo->Outputs())
        if (output != nullptr && output->IsOutputEnabled() && output->GetOutputVoltage() != 0.0)
            output->SetOutputVoltage(volts);
}

Drovek::IInterfaceChannel* TalvoHardware::GetChannelForOutput(Drovek::IOutput* output)
{
    if (output == nullptr)
        return nullptr;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (channel->GetOutput() != nullptr && channel->GetOutput() == output)
                return channel;
    return nullptr;
}

Drovek::OutputCollection TalvoHardware::GetOutputsForDeviceType(
    Drovek::OutputDeviceType::Enum type, Drovek::InterfaceCollection& interfaces)
{
    Drovek::OutputCollection outputs;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        for (Drovek::IOutput* output : hardwareInterface->Outputs())
            if (output != nullptr && output->GetOutputDeviceType() == type) {
                outputs.append(output);
                interfaces.append(hardwareInterface);
            }
    return outputs;
}

bool TalvoHardware::GetHasExpansionPortOutputEnabled()
{
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (Drovek::IOutput* output = channel->GetOutput();
                output != nullptr && int(output->GetOutputDeviceType()) == 5 && output->IsOutputEnabled())
                return true;
    return false;
}
