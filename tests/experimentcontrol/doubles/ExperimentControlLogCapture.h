#pragma once

#include "experimentcontrol/ZExperimentControlLog.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace LvTest {

// Collects the experiment engine's log lines while it lives; other lines
// pass on to the previous handler.
class ExperimentControlLogCapture
{
public:
    ExperimentControlLogCapture()
    {
        sLines.clear();
        const_cast<QLoggingCategory&>(lcExperimentControl()).setEnabled(QtDebugMsg, true);
        sPrevious = qInstallMessageHandler(&ExperimentControlLogCapture::Handle);
    }
    ~ExperimentControlLogCapture() { qInstallMessageHandler(sPrevious); }
    ExperimentControlLogCapture(const ExperimentControlLogCapture&) = delete;
    ExperimentControlLogCapture& operator=(const ExperimentControlLogCapture&) = delete;

    QStringList Lines() const { return sLines; }
    bool Contains(const QString& text) const
    {
        for (const QString& line : sLines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, "lorvanta.experimentcontrol") == 0) {
            sLines.append(message);
            return;
        }
        if (sPrevious)
            sPrevious(type, context, message);
    }

    static inline QtMessageHandler sPrevious = nullptr;
    static inline QStringList sLines;
};

} // namespace LvTest
