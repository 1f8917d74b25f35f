#include "app/shell/LorvantaCommandLine.h"

#include <QFileInfo>

namespace LorvantaCommandLineNs {

bool IsOneOf(const QString& argument, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (argument.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsExperimentFile(const QString& path)
{
    return path.endsWith(QLatin1String(".lvw"), Qt::CaseInsensitive) && QFileInfo(path).isFile();
}

} // namespace LorvantaCommandLineNs

LorvantaCommandLine LorvantaCommandLine::Parse(const QStringList& arguments)
{
    LorvantaCommandLine options;
    const QString openPrefix = QStringLiteral("-Open:");
    const QString langPrefix = QStringLiteral("lang-");
    const QString urlPrefix = QStringLiteral("request-update-url=");
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (LorvantaCommandLineNs::IsOneOf(argument, { "RunMode" })) {
            options.mRunMode = true;
        } else if (argument == QLatin1String("NoSplash")) {
            options.mShowSplash = false;
        } else if (argument == QLatin1String("UseNMNames")) {
            options.mUseNMNames = true;
        } else if (argument.startsWith(langPrefix)) {
            // "lang-enu" selects a language with its formats; "lang-enu!"
            // selects its texts with the system's formats.
            const QString code = argument.mid(langPrefix.size());
            if (code.size() == 3) {
                options.mLanguageCode = code;
                options.mUseLanguageFormats = true;
            } else if (code.size() == 4) {
                options.mLanguageCode = code.left(3);
                options.mUseLanguageFormats = code.at(3) != QLatin1Char('!');
            }
        } else if (argument == QLatin1String("StringID")) {
            options.mShowStringIDs = true;
        } else if (argument == QLatin1String("StringNum")) {
            options.mShowStringNumbers = true;
        } else if (LorvantaCommandLineNs::IsOneOf(argument, { "--install", "Install" })) {
            options.mInstallMode = true;
        } else if (argument.startsWith(urlPrefix)) {
            options.mUpdateBaseUrl = argument.mid(urlPrefix.size());
        } else if (LorvantaCommandLineNs::IsOneOf(argument, { "disable-software-updates" })) {
            options.mDisableSoftwareUpdates = true;
        } else {
            // Anything else is a file to open, with or without "-Open:".
            const QString path = argument.startsWith(openPrefix, Qt::CaseInsensitive)
                ? argument.mid(openPrefix.size())
                : argument;
            if (LorvantaCommandLineNs::IsExperimentFile(path))
                options.mFileToOpen = path;
        }
    }
    return options;
}

LorvantaCommandLine::EarlyAction LorvantaCommandLine::FindEarlyAction(
    const QStringList& arguments, int* index)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (index)
            *index = i;
        if (LorvantaCommandLineNs::IsOneOf(argument, { "-h", "-?", "-help", "--help" }))
            return EarlyAction::Help;
        if (LorvantaCommandLineNs::IsOneOf(argument, { "-v", "-version", "--version" }))
            return EarlyAction::Version;
    }
    return EarlyAction::None;
}

QStringList LorvantaCommandLine::SwitchNames()
{
    return { QStringLiteral("RunMode"), QStringLiteral("NoSplash"), QStringLiteral("UseNMNames"),
        QStringLiteral("lang-"), QStringLiteral("StringID"), QStringLiteral("disable-software-updates"),
        QStringLiteral("request-update-url"), QStringLiteral("Install"), QStringLiteral("log-ztimer-elapsed"),
        QStringLiteral("-h"), QStringLiteral("-?"), QStringLiteral("-help"), QStringLiteral("--help"),
        QStringLiteral("-v"), QStringLiteral("-version"), QStringLiteral("--version") };
}

QString LorvantaCommandLine::DescribeArguments(const QStringList& arguments)
{
    QString text = QString::number(arguments.size()) + QStringLiteral(" argument");
    if (arguments.size() != 1)
        text += QLatin1Char('s');
    if (!arguments.isEmpty()) {
        QStringList quoted;
        for (const QString& argument : arguments)
            quoted << QLatin1Char('"') + argument + QLatin1Char('"');
        text += QStringLiteral(": ") + quoted.join(QStringLiteral(", "));
    }
    return text;
}
