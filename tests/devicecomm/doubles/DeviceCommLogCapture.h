#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace LvTest {

// Records every Qt log message (from any thread) while it exists, with the
// device communication debug lines switched on, so that tests can check the
// lines that carry behaviour (dropped packets, negotiated sizes).
class DeviceCommLogCapture
{
public:
    DeviceCommLogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lorvanta.devicecomm.debug=true"));
        Current() = this;
        mPrevious = qInstallMessageHandler(&DeviceCommLogCapture::Handle);
    }
    ~DeviceCommLogCapture()
    {
        qInstallMessageHandler(mPrevious);
        Current() = nullptr;
    }
    DeviceCommLogCapture(const DeviceCommLogCapture&) = delete;
    DeviceCommLogCapture& operator=(const DeviceCommLogCapture&) = delete;

    QStringList Messages() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }
    // How many lines contain the text.
    int Count(const QString& text) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int n = 0;
        for (const QString& m : mMessages)
            n += m.contains(text) ? 1 : 0;
        return n;
    }

private:
    static DeviceCommLogCapture*& Current()
    {
        static DeviceCommLogCapture* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (DeviceCommLogCapture* capture = Current()) {
            std::lock_guard<std::mutex> lock(capture->mMutex);
            capture->mMessages.append(message);
        }
    }

    mutable std::mutex mMutex;
    QStringList mMessages;
    QtMessageHandler mPrevious = nullptr;
};

} // namespace LvTest
