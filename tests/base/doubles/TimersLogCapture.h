#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace LvTest {

// Records every Qt log message (from any thread) while it exists, so that
// tests can check the debug lines that timers and message queues write.
class TimersLogCapture
{
public:
    TimersLogCapture()
    {
        Current() = this;
        mPrevious = qInstallMessageHandler(&TimersLogCapture::Handle);
    }
    ~TimersLogCapture()
    {
        qInstallMessageHandler(mPrevious);
        Current() = nullptr;
    }
    TimersLogCapture(const TimersLogCapture&) = delete;
    TimersLogCapture& operator=(const TimersLogCapture&) = delete;

    QStringList Messages() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }

private:
    static TimersLogCapture*& Current()
    {
        static TimersLogCapture* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (TimersLogCapture* capture = Current()) {
            std::lock_guard<std::mutex> lock(capture->mMutex);
            capture->mMessages.append(message);
        }
    }

    mutable std::mutex mMutex;
    QStringList mMessages;
    QtMessageHandler mPrevious = nullptr;
};

} // namespace LvTest
