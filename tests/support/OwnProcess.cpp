#include "support/OwnProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace OwnProcessNs {

const char* const kVariable = "LORVANTA_TEST_OWN_PROCESS";

} // namespace OwnProcessNs

namespace LvTest {

bool IsOwnProcess()
{
    return !qEnvironmentVariableIsEmpty(OwnProcessNs::kVariable);
}

bool RunInOwnProcess()
{
    if (IsOwnProcess())
        return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name
        = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());

    // The new process makes a private home of its own, as every test binary does.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(OwnProcessNs::kVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + name });
    const bool finished = child.waitForFinished(100000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "In a process of its own:\n"
        << output.constData();
    // The filter found the test: exactly one ran there.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.") || output.contains("[  FAILED  ]"))
        << output.constData();
    return true;
}

} // namespace LvTest
