#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace LvTest {

// Collects the process's log lines while it lives (debug lines included).
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        mPrevious = qInstallMessageHandler(&LogCapture::Handle);
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines hold the text.
    int Count(const QString& text) const
    {
        int count = 0;
        for (const QString& line : Lines())
            count += line.contains(text) ? 1 : 0;
        return count;
    }
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        Lines().append(message);
    }

    QtMessageHandler mPrevious = nullptr;
};

} // namespace LvTest
