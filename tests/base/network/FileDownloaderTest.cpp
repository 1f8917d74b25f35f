#include "base/network/CreateFileDownloader.h"
#include "base/network/IFileDownloaderQtImpl.h"
#include "doubles/LoopbackHttpServer.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace FileDownloaderTestNs {

struct Completion
{
    bool success;
    QString digest;
    QThread* thread;
};

struct Progress
{
    qint64 received;
    qint64 total;
    QThread* thread;
};

// The downloader's completions and progress reports, each with the thread
// it came on.
struct DownloadEvents
{
    explicit DownloadEvents(IFileDownloader& downloader)
        : completions(downloader.DownloadCompleteEvent,
            [](DownloadCompleteEventArgs& args) {
                return Completion { args.GetSuccess(), args.GetDigest(), QThread::currentThread() };
            })
        , progress(downloader.DownloadProgressEvent, [](DownloadProgressEventArgs const& args) {
            return Progress { args.GetBytesReceived(), args.GetBytesTotal(), QThread::currentThread() };
        })
    { }
    LvTest::ZEventSpy<DownloadCompleteEventArgs&, ZNullTypelist, Completion> completions;
    LvTest::ZEventSpy<DownloadProgressEventArgs const&, ZNullTypelist, Progress> progress;
};

QByteArray MakeBody(int size)
{
    QByteArray body(size, '\0');
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        body[i] = static_cast<char>(state >> 24);
    }
    return body;
}

QString Md5Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A downloader of its own (not the application's), allowed to reach the
// loopback server over http, with a folder for its files.
class FileDownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mServer.IsListening());
        ASSERT_TRUE(mFolder.isValid());
        mDownloader = std::make_unique<IFileDownloaderQtImpl>(nullptr);
        mDownloader->SetLoopbackHttpAllowed(true);
        mRecorder = std::make_unique<DownloadEvents>(*mDownloader);
    }

    QString Target(const QString& name) const { return mFolder.filePath(name); }

    bool WaitForCompletions(size_t count, int timeoutMs = 10000)
    {
        return LvTest::SpinUntil(
            [&] { return static_cast<size_t>(mRecorder->completions.Count()) >= count; }, timeoutMs);
    }

    // Waits until the running transfer has written some bytes. (Progress
    // events may not come: the network layer reports progress at most every
    // 100 ms.)
    bool WaitForReceivedBytes(const QString& path)
    {
        return LvTest::SpinUntil([&] { return QFileInfo(path).size() > 0; });
    }

    LvTest::LoopbackHttpServer mServer;
    QTemporaryDir mFolder;
    std::unique_ptr<IFileDownloaderQtImpl> mDownloader;
    std::unique_ptr<DownloadEvents> mRecorder;
};

TEST_F(FileDownloaderTest, SavesTheBodyAndReportsTheMd5OfExactlyThoseBytes)
{
    for (const int size : { 0, 1, 300000 }) {
        SCOPED_TRACE(size);
        const QByteArray body = MakeBody(size);
        const QString path = QStringLiteral("/file-%1").arg(size);
        mServer.Serve(path, { 200, body, {}, -1 });
        mRecorder->completions.Clear();
        mRecorder->progress.Clear();

        EXPECT_TRUE(mDownloader->StartDownload(mServer.Url(path), Target(QStringLiteral("out.bin"))));
        ASSERT_TRUE(WaitForCompletions(1));
        LvTest::SpinFor(50);

        ASSERT_EQ(mRecorder->completions.Count(), 1);
        EXPECT_TRUE(mRecorder->completions.At(0).success);
        EXPECT_EQ(mRecorder->completions.At(0).digest, Md5Hex(body));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9a-f]{32}\\z"))
                        .match(mRecorder->completions.At(0).digest)
                        .hasMatch());
        EXPECT_EQ(ReadAll(Target(QStringLiteral("out.bin"))), body);
        EXPECT_FALSE(mDownloader->IsDownloading());
        if (size > 0) {
            ASSERT_FALSE(mRecorder->progress.IsEmpty());
            EXPECT_EQ(mRecorder->progress.Last().received, size);
            EXPECT_EQ(mRecorder->progress.Last().total, size);
        }
    }
}

TEST_F(FileDownloaderTest, FailedTransferDeletesTheFileAndCompletesOnce)
{
    mDownloader->SetTransferTimeout(300);
    const QByteArray body = MakeBody(100000);
    // Redirecting to a non-loopback address over http must be refused. Were it
    // followed, 0.0.0.0 would land on this machine's server, never outside.
    const QByteArray elsewhere = QStringLiteral("http://0.0.0.0:%1/elsewhere").arg(mServer.Port()).toLatin1();
    mServer.Serve(QStringLiteral("/elsewhere"), { 200, body, {}, -1 });
    mServer.Serve(QStringLiteral("/missing"), { 404, "no such file", {}, -1 });
    mServer.Serve(QStringLiteral("/broken"), { 500, "server error", {}, -1 });
    mServer.Serve(QStringLiteral("/away"), { 302, {}, elsewhere, -1 });
    mServer.Serve(QStringLiteral("/stalled"), { 200, body, {}, 1000 });

    const char* paths[] = { "/missing", "/broken", "/away", "/stalled" };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const QString target = Target(QStringLiteral("failed.bin"));
        ASSERT_TRUE(WriteText(target, "an older file"));
        mRecorder->completions.Clear();

        mDownloader->StartDownload(mServer.Url(QString::fromLatin1(path)), target);
        ASSERT_TRUE(WaitForCompletions(1));
        LvTest::SpinFor(100);

        ASSERT_EQ(mRecorder->completions.Count(), 1);
        EXPECT_FALSE(mRecorder->completions.At(0).success);
        EXPECT_TRUE(mRecorder->completions.At(0).digest.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(mDownloader->IsDownloading());
    }
    EXPECT_EQ(mServer.RequestCount(QStringLiteral("/elsewhere")), 0);
}

TEST_F(FileDownloaderTest, FollowsRedirectsWithinAllowedAddresses)
{
    const QByteArray body = MakeBody(5000);
    mServer.Serve(QStringLiteral("/file"), { 200, body, {}, -1 });
    mServer.Serve(QStringLiteral("/relative"), { 302, {}, "/file", -1 });
    mServer.Serve(
        QStringLiteral("/absolute"), { 301, {}, mServer.Url(QStringLiteral("/file")).toEncoded(), -1 });

    for (const char* path : { "/relative", "/absolute" }) {
        SCOPED_TRACE(path);
        mRecorder->completions.Clear();
        mDownloader->StartDownload(
            mServer.Url(QString::fromLatin1(path)), Target(QStringLiteral("moved.bin")));
        ASSERT_TRUE(WaitForCompletions(1));
        EXPECT_TRUE(mRecorder->completions.At(0).success);
        EXPECT_EQ(mRecorder->completions.At(0).digest, Md5Hex(body));
        EXPECT_EQ(ReadAll(Target(QStringLiteral("moved.bin"))), body);
    }
}

TEST_F(FileDownloaderTest, RefusedAddressesReachNeitherTheNetworkNorTheFile)
{
    mServer.Serve(QStringLiteral("/file"), { 200, "served", {}, -1 });
    const QString port = QString::number(mServer.Port());
    struct Case
    {
        QString url;
        bool loopbackHttpAllowed;
    };
    const Case cases[] = {
        { QStringLiteral("http://127.0.0.1:%1/file").arg(port), false },
        { QStringLiteral("http://0.0.0.0:%1/file").arg(port), true },
        { QStringLiteral("http://localhost:%1/file").arg(port), true },
        { QStringLiteral("ftp://127.0.0.1:%1/file").arg(port), true },
        { QStringLiteral("file://") + Target(QStringLiteral("source.bin")), true },
        { QStringLiteral("/file"), true },
        { QString(), true },
    };
    ASSERT_TRUE(WriteText(Target(QStringLiteral("source.bin")), "local source"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const QString target = Target(QStringLiteral("kept.bin"));
        ASSERT_TRUE(WriteText(target, "keep me"));
        mDownloader->SetLoopbackHttpAllowed(c.loopbackHttpAllowed);
        mRecorder->completions.Clear();

        EXPECT_TRUE(mDownloader->StartDownload(QUrl(c.url), target));
        ASSERT_TRUE(WaitForCompletions(1));
        EXPECT_FALSE(mRecorder->completions.At(0).success);
        EXPECT_TRUE(mRecorder->completions.At(0).digest.isEmpty());
        EXPECT_EQ(ReadAll(target), QByteArray("keep me"));
    }
    EXPECT_TRUE(mServer.Requests().isEmpty());
}

TEST_F(FileDownloaderTest, TargetInAMissingFolderFailsOnceWithAnEmptyDigest)
{
    mServer.Serve(QStringLiteral("/file"), { 200, "served", {}, -1 });
    EXPECT_TRUE(mDownloader->StartDownload(
        mServer.Url(QStringLiteral("/file")), Target(QStringLiteral("no/such/folder/out.bin"))));
    ASSERT_TRUE(WaitForCompletions(1));
    LvTest::SpinFor(100);

    ASSERT_EQ(mRecorder->completions.Count(), 1);
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_TRUE(mRecorder->completions.At(0).digest.isEmpty());
    EXPECT_TRUE(mServer.Requests().isEmpty());
    EXPECT_FALSE(mDownloader->IsDownloading());
}

TEST_F(FileDownloaderTest, StartWhileATransferRunsIsDropped)
{
    mServer.Serve(QStringLiteral("/stalled"), { 200, MakeBody(100000), {}, 1000 });
    mServer.Serve(QStringLiteral("/file"), { 200, "second", {}, -1 });

    mDownloader->StartDownload(mServer.Url(QStringLiteral("/stalled")), Target(QStringLiteral("first.bin")));
    ASSERT_TRUE(WaitForReceivedBytes(Target(QStringLiteral("first.bin"))));
    EXPECT_TRUE(mDownloader->StartDownload(
        mServer.Url(QStringLiteral("/file")), Target(QStringLiteral("second.bin"))));
    LvTest::SpinFor(300);

    EXPECT_TRUE(mRecorder->completions.IsEmpty());
    EXPECT_TRUE(mDownloader->IsDownloading());
    EXPECT_EQ(mServer.RequestCount(QStringLiteral("/file")), 0);
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("second.bin"))));
    EXPECT_TRUE(QFileInfo::exists(Target(QStringLiteral("first.bin"))));

    mDownloader->AbortDownload();
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_FALSE(mRecorder->completions.At(0).success);
}

TEST_F(FileDownloaderTest, AbortRemovesThePartialFileAndEndsProgress)
{
    mServer.Serve(QStringLiteral("/stalled"), { 200, MakeBody(100000), {}, 1000 });
    const QString target = Target(QStringLiteral("partial.bin"));
    mDownloader->StartDownload(mServer.Url(QStringLiteral("/stalled")), target);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return QFileInfo(target).size() == 1000; }));
    const int progressBeforeAbort = mRecorder->progress.Count();

    mDownloader->AbortDownload();
    ASSERT_TRUE(WaitForCompletions(1));
    LvTest::SpinFor(100);

    ASSERT_EQ(mRecorder->completions.Count(), 1);
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_TRUE(mRecorder->completions.At(0).digest.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(mRecorder->progress.Count(), progressBeforeAbort);
    EXPECT_FALSE(mDownloader->IsDownloading());
}

TEST_F(FileDownloaderTest, AbortRightAfterStartAbortsThatTransfer)
{
    mServer.Serve(QStringLiteral("/stalled"), { 200, MakeBody(100000), {}, 1000 });
    const QString target = Target(QStringLiteral("partial.bin"));
    // Both calls are made before the downloader's thread has run the start.
    mDownloader->StartDownload(mServer.Url(QStringLiteral("/stalled")), target);
    mDownloader->AbortDownload();
    ASSERT_TRUE(WaitForCompletions(1));
    LvTest::SpinFor(100);

    ASSERT_EQ(mRecorder->completions.Count(), 1);
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(mDownloader->IsDownloading());
}

TEST_F(FileDownloaderTest, CallsFromOtherThreadsRunOnTheDownloadersThread)
{
    mServer.Serve(QStringLiteral("/stalled"), { 200, MakeBody(100000), {}, 1000 });
    const QString target = Target(QStringLiteral("threaded.bin"));

    std::thread([&] { mDownloader->StartDownload(mServer.Url(QStringLiteral("/stalled")), target); }).join();
    ASSERT_TRUE(WaitForReceivedBytes(target));
    std::thread([&] { mDownloader->AbortDownload(); }).join();
    ASSERT_TRUE(WaitForCompletions(1));

    QThread* const mainThread = QCoreApplication::instance()->thread();
    EXPECT_EQ(mRecorder->completions.At(0).thread, mainThread);
    for (const Progress& progress : mRecorder->progress)
        EXPECT_EQ(progress.thread, mainThread);
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FileDownloaderTest, FileThatCannotBeWrittenFullyIsAFailure)
{
    // The process may write no file beyond 64 KiB: the write fails (EFBIG)
    // instead of the process being stopped.
    const QByteArray body = MakeBody(300000);
    mServer.Serve(QStringLiteral("/large"), { 200, body, {}, -1 });
    const QString target = Target(QStringLiteral("large.bin"));

    struct rlimit previous
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    mDownloader->StartDownload(mServer.Url(QStringLiteral("/large")), target);
    const bool completed = WaitForCompletions(1);
    LvTest::SpinFor(100);

    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(completed);
    ASSERT_EQ(mRecorder->completions.Count(), 1);
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_TRUE(mRecorder->completions.At(0).digest.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// An https server on 127.0.0.1 with a self-signed certificate.
class LoopbackTlsServer : public QTcpServer
{
public:
    LoopbackTlsServer(const QSslCertificate& certificate, const QSslKey& key)
        : mCertificate(certificate)
        , mKey(key)
    { }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(mCertificate);
        socket->setPrivateKey(mKey);
        QObject::connect(socket, &QSslSocket::encrypted, socket, [socket] {
            QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret");
                socket->disconnectFromHost();
            });
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate mCertificate;
    QSslKey mKey;
};

TEST_F(FileDownloaderTest, CertificateThatIsNotTrustedIsRefused)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS support in this Qt build";
    QFile certificateFile(QStringLiteral(LORVANTA_TEST_FIXTURES "/network/loopback-cert.pem"));
    QFile keyFile(QStringLiteral(LORVANTA_TEST_FIXTURES "/network/loopback-key.pem"));
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(key.isNull());
    LoopbackTlsServer server(certificate, key);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/secret").arg(server.serverPort()));

    // The server works for a client that trusts its certificate.
    QNetworkAccessManager trustingClient;
    QNetworkRequest trustingRequest(url);
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates({ certificate });
    trustingRequest.setSslConfiguration(trusting);
    QNetworkReply* control = trustingClient.get(trustingRequest);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return control->isFinished(); }, 10000));
    ASSERT_EQ(control->error(), QNetworkReply::NoError) << control->errorString().toStdString();
    EXPECT_EQ(control->readAll(), QByteArray("secret"));

    const QString target = Target(QStringLiteral("secret.bin"));
    mDownloader->StartDownload(url, target);
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_FALSE(mRecorder->completions.At(0).success);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FileDownloaderTest, DestroyedMidTransferLeavesNoPartialFile)
{
    mServer.Serve(QStringLiteral("/stalled"), { 200, MakeBody(100000), {}, 1000 });
    const QString target = Target(QStringLiteral("partial.bin"));
    mDownloader->StartDownload(mServer.Url(QStringLiteral("/stalled")), target);
    ASSERT_TRUE(WaitForReceivedBytes(target));

    mDownloader.reset();
    LvTest::SpinFor(100);

    EXPECT_TRUE(mRecorder->completions.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(FileDownloaderFactoryTest, ApplicationObjectOwnsTheDownloader)
{
    IFileDownloader* downloader = CreateFileDownloader();
    auto* object = dynamic_cast<QObject*>(downloader);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->parent(), QCoreApplication::instance());
    EXPECT_FALSE(downloader->IsDownloading());
}

} // namespace FileDownloaderTestNs
