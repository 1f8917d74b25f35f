#include "devicecomm/ble/IBLEScanner.h"

#include "devicecomm/platform/QtBLEScanner.h"

#include <QMutex>
#include <QMutexLocker>

namespace IBLEScannerNs {

QMutex& InstanceMutex()
{
    static QMutex mutex;
    return mutex;
}

IBLEScanner* gInstance = nullptr;
IBLEScanner* gDongleInstance = nullptr;

} // namespace IBLEScannerNs

IBLEScanner* IBLEScanner::GetInstance()
{
    QMutexLocker lock(&IBLEScannerNs::InstanceMutex());
    if (!IBLEScannerNs::gInstance)
        IBLEScannerNs::gInstance = new QtBLEScanner(); // owned until FreeInstance
    return IBLEScannerNs::gInstance;
}

void IBLEScanner::FreeInstance()
{
    SetInstance(nullptr);
}

void IBLEScanner::SetInstance(IBLEScanner* scanner)
{
    IBLEScanner* old = nullptr;
    {
        QMutexLocker lock(&IBLEScannerNs::InstanceMutex());
        old = IBLEScannerNs::gInstance;
        IBLEScannerNs::gInstance = scanner;
    }
    if (old != scanner)
        delete old;
}

IBLEScanner* IBLEScanner::GetDongleInstance()
{
    QMutexLocker lock(&IBLEScannerNs::InstanceMutex());
    return IBLEScannerNs::gDongleInstance;
}

void IBLEScanner::SetDongleInstance(IBLEScanner* scanner)
{
    QMutexLocker lock(&IBLEScannerNs::InstanceMutex());
    IBLEScannerNs::gDongleInstance = scanner;
}
