#pragma once

#include <QString>

#include <exception>

// A file could not be read or written. Carries the system's error number
// (errno) and, where the system has no fitting number, a text of our own
// for the user; the application object shows the text when there is one,
// else the system's text for the number.
class FileException : public std::exception
{
public:
    explicit FileException(int errorNumber, const QString& message = QString())
        : mErrorNumber(errorNumber)
        , mMessage(message)
    { }

    int GetErrorNumber() const { return mErrorNumber; }
    const QString& GetMessage() const { return mMessage; }

private:
    int mErrorNumber;
    QString mMessage;
};

// The saved experiment file could not be put in place of the old one; the
// old file is left as it was.
class FileSaveOpenException : public std::exception
{
};
