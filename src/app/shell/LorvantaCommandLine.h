#pragma once

#include <QString>
#include <QStringList>

// The program's command line read into start-up options. Every switch is a
// whole argument (letter case as listed), so a file path that merely contains
// a switch name stays a path; the program path (the first argument) is never
// read as a switch.
struct LorvantaCommandLine
{
    // What the process entry does before anything else exists.
    enum class EarlyAction { None, Help, Version };

    bool mRunMode = false;
    bool mShowSplash = true;
    bool mUseNMNames = false;
    QString mLanguageCode; // three letters, empty for the stored setting
    bool mUseLanguageFormats = true;
    bool mShowStringIDs = false;
    bool mShowStringNumbers = false;
    bool mInstallMode = false;
    bool mDisableSoftwareUpdates = false;
    QString mUpdateBaseUrl;
    QString mFileToOpen; // an existing experiment file, else empty

    // Reads the arguments, program path first.
    static LorvantaCommandLine Parse(const QStringList& arguments);
    // Help or version when an argument (program path excluded) asks for it;
    // the first such argument decides and its index goes to index.
    static EarlyAction FindEarlyAction(const QStringList& arguments, int* index = nullptr);

    // The switch list printed for the help switch, one switch a line.
    static QStringList SwitchNames();
    // "2 arguments: "a", "b"" for the log.
    static QString DescribeArguments(const QStringList& arguments);
};
