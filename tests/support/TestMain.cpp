// Shared main of every test binary: a QApplication on the offscreen platform,
// with HOME and the XDG folders pointed at a private temporary folder so that
// no test reads or writes the real user's settings, logs or data.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lorvanta-test-XXXXXX"));
    if (home.isValid() && qEnvironmentVariableIsEmpty("LORVANTA_TEST_KEEP_HOME")) {
        const QByteArray root = QFile::encodeName(home.path());
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/.config");
        qputenv("XDG_DATA_HOME", root + "/.local/share");
        qputenv("XDG_CACHE_HOME", root + "/.cache");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    }
    // Tests get the C locale's conventions unless they choose otherwise; a
    // test that restarts this binary under chosen locale settings marks the
    // child with LORVANTA_TEST_KEEP_LOCALE.
    if (qEnvironmentVariableIsEmpty("LORVANTA_TEST_KEEP_LOCALE")) {
        qputenv("LANG", "C.UTF-8");
        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LC_TIME",
                 "LC_COLLATE", "LC_MONETARY", "LC_PAPER", "LC_MEASUREMENT" })
            qunsetenv(name);
    }

    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
