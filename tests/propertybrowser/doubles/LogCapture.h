#pragma once

#include "propertybrowser/ZPropertyBrowserLog.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace LvTest {

// Collects the property browser's log lines (debug and warning) while it
// lives; other lines pass on to the previous handler.
class LogCapture
{
public:
    LogCapture()
    {
        sLines.clear();
        const_cast<QLoggingCategory&>(lcPropertyBrowser()).setEnabled(QtDebugMsg, true);
        mPrevious = qInstallMessageHandler(&LogCapture::Handle);
        sPrevious = mPrevious;
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const { return sLines; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, "lorvanta.propertybrowser") == 0) {
            sLines.append(message);
            return;
        }
        if (sPrevious)
            sPrevious(type, context, message);
    }

    QtMessageHandler mPrevious = nullptr;
    static inline QStringList sLines;
    static inline QtMessageHandler sPrevious = nullptr;
};

} // namespace LvTest
