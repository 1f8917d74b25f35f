#include "base/network/IFileDownloader.h"
#include "base/update/ZUpdateManager.h"
#include "doubles/LoopbackHttpServer.h"
#include "support/OwnProcess.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace UpdateManagerTestNs {

using State = SoftwareUpdateState;
using States = std::vector<SoftwareUpdateState::Enum>;

// A state a manager raised, the manager it named, and what the manager
// offered at that moment when the state is UpdateAvailable.
struct StateChange
{
    SoftwareUpdateState::Enum state;
    ZUpdateManager* sender;
    QUrl page;
    QString version;
};

// The states a manager raises (a list the test may clear), every change
// since watching began, and its download progress.
struct UpdateEvents
{
    explicit UpdateEvents(ZUpdateManager& manager)
        : states(
            manager.StateChangedEvent, [](ZUpdateManager*, SoftwareUpdateState::Enum state) { return state; })
        , changes(manager.StateChangedEvent,
              [](ZUpdateManager* sender, SoftwareUpdateState::Enum state) {
                  StateChange change { state, sender, {}, {} };
                  if (state == State::UpdateAvailable) {
                      change.page = sender->getApplicationPageUrl();
                      change.version = sender->getAvailableVersion().ToString();
                  }
                  return change;
              })
        , progress(manager.DownloadProgressEvent,
              [](DownloadProgressEventArgs const& args) { return args.GetBytesReceived(); })
    { }

    States StatesSeen() const { return States(states.begin(), states.end()); }
    // The last UpdateAvailable announcement.
    StateChange Announcement() const
    {
        for (auto it = changes.Records().crbegin(); it != changes.Records().crend(); ++it)
            if (it->state == State::UpdateAvailable)
                return *it;
        return {};
    }
    std::vector<ZUpdateManager*> Senders() const
    {
        std::vector<ZUpdateManager*> senders;
        for (const StateChange& change : changes)
            senders.push_back(change.sender);
        return senders;
    }

    LvTest::ZEventSpy<ZUpdateManager*, SoftwareUpdateState::Enum, SoftwareUpdateState::Enum> states;
    LvTest::ZEventSpy<ZUpdateManager*, SoftwareUpdateState::Enum, StateChange> changes;
    LvTest::ZEventSpy<DownloadProgressEventArgs const&, ZNullTypelist, qint64> progress;
};

QByteArray HexDigest(const QByteArray& data, QCryptographicHash::Algorithm algorithm)
{
    return QCryptographicHash::hash(data, algorithm).toHex();
}

// One "Update" element; empty attributes are left out.
struct Offer
{
    QString platform = QStringLiteral("Linux");
    QString revision = QStringLiteral("2.6.0.0");
    QString installerUrl;
    QString pageUrl = QStringLiteral("https://127.0.0.1/lorvanta/2.6");
    QByteArray md5;
    QByteArray sha256;

    QByteArray Xml() const
    {
        QByteArray xml
            = "<Update Platform=\"" + platform.toUtf8() + "\" Revision=\"" + revision.toUtf8() + "\"";
        if (!installerUrl.isEmpty())
            xml += " InstallerURL=\"" + installerUrl.toUtf8() + "\"";
        if (!pageUrl.isEmpty())
            xml += " ApplicationPageURL=\"" + pageUrl.toUtf8() + "\"";
        if (!md5.isEmpty())
            xml += " MD5FileHash=\"" + md5 + "\"";
        if (!sha256.isEmpty())
            xml += " SHA256FileHash=\"" + sha256 + "\"";
        return xml + "/>";
    }
};

QByteArray Feed(const QByteArray& updates, const QByteArray& applicationId = "Lorvanta")
{
    return "<?xml version=\"1.0\"?>\n<Applications><Application id=\"" + applicationId + "\">" + updates
        + "</Application></Applications>";
}

QString UpdateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/talvo-scientific");
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A manager installed at 2.5.1.42 on "Linux" whose feed and installers come
// from the loopback server.
class UpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mServer.IsListening());
        QDir(UpdateFolder()).removeRecursively();
        mInstaller = QByteArray(200000, 'i');
        mGoodOffer.installerUrl = mServer.Url(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz")).toString();
        mGoodOffer.md5 = HexDigest(mInstaller, QCryptographicHash::Md5).toUpper();
        mGoodOffer.sha256 = HexDigest(mInstaller, QCryptographicHash::Sha256);
        mServer.Serve(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"), { 200, mInstaller, {}, -1 });
        mManager = MakeManager(QStringLiteral("Linux"));
    }

    std::unique_ptr<ZUpdateManager> MakeManager(const QString& platform)
    {
        auto manager = std::make_unique<ZUpdateManager>(mServer.Url(QStringLiteral("/SoftwareUpdates.xml")),
            QStringLiteral("Lorvanta"), platform, ZVersion(QStringLiteral("2.5.1.42")));
        manager->SetLoopbackHttpAllowed(true);
        mRecorder = std::make_unique<UpdateEvents>(*manager);
        return manager;
    }

    void ServeFeed(const QByteArray& feed)
    {
        mServer.Serve(QStringLiteral("/SoftwareUpdates.xml"), { 200, feed, {}, -1 });
    }

    // Runs a check to its end and returns the states it raised.
    States Check()
    {
        mRecorder->states.Clear();
        mManager->CheckForUpdates();
        EXPECT_TRUE(LvTest::SpinUntil([&] { return mManager->getState() != State::Checking; }, 10000));
        return mRecorder->StatesSeen();
    }

    // Runs a download to its end and returns the states it raised.
    States Download()
    {
        mRecorder->states.Clear();
        mManager->DownloadUpdate();
        EXPECT_TRUE(LvTest::SpinUntil([&] { return mManager->getState() != State::Downloading; }, 10000));
        return mRecorder->StatesSeen();
    }

    LvTest::LoopbackHttpServer mServer;
    QByteArray mInstaller;
    Offer mGoodOffer;
    std::unique_ptr<UpdateEvents> mRecorder;
    std::unique_ptr<ZUpdateManager> mManager;
};

TEST(UpdateVersionOrderTest, ComparesComponentsFromFirstToLast)
{
    struct Case
    {
        const char* installed;
        const char* offered;
        bool newer;
    };
    const Case cases[] = {
        { "2.5.1.42", "2.5.2.0", true },
        { "2.5.1.42", "2.5.1.42", false },
        { "2.5.1.42", "2.4.9.99", false },
        { "2.5.1.42", "2.5.1.43", true },
        { "2.5.1.42", "3.0.0.0", true },
        { "1.65535.65535.65535", "2.0.0.0", true },
        { "2.5.1.42", "", false },
        // Components outside 0..65535 would wrap into their neighbours when
        // packed into one number; they never make a version newer.
        { "2.5.1.42", "-1.0.0.0", false },
        { "2.5.1.42", "2.5.1.-1", false },
        { "2.5.1.42", "70000.0.0.0", false },
        { "2.5.1.42", "2.5.65536.0", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.offered);
        EXPECT_EQ(ZUpdateManager::isOlderVersion(
                      ZVersion(QString::fromLatin1(c.installed)), ZVersion(QString::fromLatin1(c.offered))),
            c.newer);
    }
}

TEST_F(UpdateManagerTest, FeedWalkTakesTheFirstNewerMatchingUpdate)
{
    Offer same = mGoodOffer;
    same.revision = QStringLiteral("2.5.1.42");
    Offer higher = mGoodOffer;
    higher.revision = QStringLiteral("2.5.2.0");
    Offer newest = mGoodOffer;
    newest.revision = QStringLiteral("3.0.0.0");
    Offer upperCasePlatform = mGoodOffer;
    upperCasePlatform.platform = QStringLiteral("LINUX");
    Offer otherPlatform = newest;
    otherPlatform.platform = QStringLiteral("MacOS");
    Offer older = mGoodOffer;
    older.revision = QStringLiteral("2.4.9.99");

    struct Case
    {
        const char* name;
        QByteArray feed;
        States states;
        const char* version; // the offered version when one is taken
    };
    const Case cases[] = {
        { "equal then higher", Feed(same.Xml() + higher.Xml()), { State::Checking, State::UpdateAvailable },
            "2.5.2.0" },
        { "first newer wins", Feed(higher.Xml() + newest.Xml()), { State::Checking, State::UpdateAvailable },
            "2.5.2.0" },
        { "case of id and platform", Feed(upperCasePlatform.Xml(), "LORVANTA"),
            { State::Checking, State::UpdateAvailable }, "2.6.0.0" },
        { "other application", Feed(newest.Xml(), "Other"), { State::Checking, State::Idle }, nullptr },
        { "other platform", Feed(otherPlatform.Xml()), { State::Checking, State::Idle }, nullptr },
        { "nothing newer", Feed(older.Xml() + same.Xml()), { State::Checking, State::Idle }, nullptr },
        { "root deeper down",
            "<Feed><Applications><Application id=\"Lorvanta\">" + higher.Xml()
                + "</Application></Applications></Feed>",
            { State::Checking, State::UpdateAvailable }, "2.5.2.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mManager = MakeManager(QStringLiteral("Linux"));
        ServeFeed(c.feed);
        EXPECT_EQ(Check(), c.states);
        if (c.version) {
            EXPECT_EQ(mRecorder->Announcement().version, QString::fromLatin1(c.version));
            EXPECT_EQ(mManager->getAvailableVersion().ToString(), QString::fromLatin1(c.version));
        }
    }
}

TEST_F(UpdateManagerTest, FailedChecksEndIdle)
{
    const QByteArray oversized = Feed(mGoodOffer.Xml() + "<!--" + QByteArray(4 * 1024 * 1024, ' ') + "-->");
    struct Case
    {
        const char* name;
        LvTest::LoopbackResponse feed;
    };
    const Case cases[] = {
        { "feed missing", { 404, "not here", {}, -1 } },
        { "malformed", { 200, "<Applications><Application id=\"Lorvanta\">" + mGoodOffer.Xml(), {}, -1 } },
        { "no root", { 200, "<Updates>" + mGoodOffer.Xml() + "</Updates>", {}, -1 } },
        { "oversized", { 200, oversized, {}, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mServer.Serve(QStringLiteral("/SoftwareUpdates.xml"), c.feed);
        EXPECT_EQ(Check(), (States { State::Checking, State::Idle }));
        EXPECT_TRUE(mManager->getApplicationPageUrl().isEmpty());
    }
}

TEST_F(UpdateManagerTest, FeedIsFetchedOnlyOverHttps)
{
    ServeFeed(Feed(mGoodOffer.Xml()));
    // Without the loopback allowance, plain http is refused before any
    // transfer starts.
    auto manager = std::make_unique<ZUpdateManager>(mServer.Url(QStringLiteral("/SoftwareUpdates.xml")),
        QStringLiteral("Lorvanta"), QStringLiteral("Linux"), ZVersion(QStringLiteral("2.5.1.42")));
    UpdateEvents recorder(*manager);
    manager->CheckForUpdates();
    LvTest::SpinFor(200);

    EXPECT_EQ(recorder.StatesSeen(), (States { State::Checking, State::Idle }));
    EXPECT_TRUE(mServer.Requests().isEmpty());
}

TEST_F(UpdateManagerTest, UpdateAvailableIsAnnouncedWithTheOfferedHttpsPage)
{
    struct Case
    {
        const char* page;
        const char* expected;
    };
    const Case cases[] = {
        { "https://127.0.0.1/lorvanta/2.6", "https://127.0.0.1/lorvanta/2.6" },
        { "file:///usr/bin/lorvanta", "" },
        { "javascript:alert(1)", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        mManager = MakeManager(QStringLiteral("Linux"));
        Offer offer = mGoodOffer;
        offer.pageUrl = QString::fromLatin1(c.page);
        ServeFeed(Feed(offer.Xml()));
        EXPECT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
        EXPECT_EQ(mRecorder->Announcement().page.toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(mRecorder->Announcement().version, QStringLiteral("2.6.0.0"));
        EXPECT_EQ(mRecorder->Senders().back(), mManager.get());
    }
}

TEST_F(UpdateManagerTest, DownloadedInstallerCountsOnlyWhenItsDigestsMatch)
{
    Offer noMd5 = mGoodOffer;
    noMd5.md5.clear();
    Offer wrongSha = mGoodOffer;
    wrongSha.sha256 = HexDigest("something else", QCryptographicHash::Sha256);
    Offer wrongMd5 = mGoodOffer;
    wrongMd5.md5 = HexDigest("something else", QCryptographicHash::Md5);
    Offer md5Only = mGoodOffer;
    md5Only.sha256.clear();
    Offer missing = mGoodOffer;
    missing.installerUrl = mServer.Url(QStringLiteral("/pub/gone.tar.gz")).toString();

    const States ready { State::Downloading, State::ReadyToInstall };
    const States failed { State::Downloading, State::DownloadFailed, State::UpdateAvailable };
    struct Case
    {
        const char* name;
        Offer offer;
        States states;
        int installerRequests;
    };
    const Case cases[] = {
        { "both digests match (upper-case MD5)", mGoodOffer, ready, 1 },
        { "SHA-256 alone matches", noMd5, ready, 1 },
        { "SHA-256 differs", wrongSha, failed, 1 },
        { "MD5 differs", wrongMd5, failed, 1 },
        { "MD5 alone is not enough", md5Only, { State::DownloadFailed, State::UpdateAvailable }, 0 },
        { "installer missing", missing, failed, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(UpdateFolder()).removeRecursively();
        mManager = MakeManager(QStringLiteral("Linux"));
        ServeFeed(Feed(c.offer.Xml()));
        ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
        const int requestsBefore = mServer.RequestCount(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"));

        EXPECT_EQ(Download(), c.states);
        const bool isReady = c.states.back() == State::ReadyToInstall;
        EXPECT_EQ(mManager->localUpdatePackageExists(), isReady);
        EXPECT_EQ(mManager->verifyLocalUpdatePackage(), isReady);
        EXPECT_EQ(mServer.RequestCount(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz")) - requestsBefore,
            c.installerRequests);
        if (isReady) {
            ASSERT_FALSE(mRecorder->progress.IsEmpty());
            EXPECT_EQ(mRecorder->progress.Last(), mInstaller.size());
            QFile installer(mManager->getLocalInstallerFilePath());
            ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
            EXPECT_EQ(installer.readAll(), mInstaller);
        }
    }
}

TEST_F(UpdateManagerTest, InstallerIsVerifiedAgainBeforeUse)
{
    ServeFeed(Feed(mGoodOffer.Xml()));
    ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
    ASSERT_EQ(Download(), (States { State::Downloading, State::ReadyToInstall }));
    ASSERT_TRUE(mManager->verifyLocalUpdatePackage());

    QByteArray tampered = mInstaller;
    tampered[1000] = 'X';
    ASSERT_TRUE(WriteBytes(mManager->getLocalInstallerFilePath(), tampered));
    EXPECT_FALSE(mManager->verifyLocalUpdatePackage());
}

TEST_F(UpdateManagerTest, UpdateFolderIsPrivateToTheUser)
{
    // Even a folder left open to everybody is closed again.
    ASSERT_TRUE(QDir().mkpath(UpdateFolder()));
    ASSERT_EQ(chmod(QFile::encodeName(UpdateFolder()).constData(), 0777), 0);

    const QString folder = mManager->getLocalInstallerFolderName();
    EXPECT_EQ(folder, UpdateFolder() + QLatin1Char('/'));
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(mManager->getLocalMetadataFilePath(), folder + QStringLiteral("SoftwareUpdates.xml"));
}

TEST_F(UpdateManagerTest, InstallerNamesFromTheFeedMustBePlainFileNames)
{
    const QString base = mServer.Url(QString()).toString();
    struct Case
    {
        QString platform;
        QString installerUrl;
        QString localName; // empty: refused
    };
    const Case cases[] = {
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"),
            QStringLiteral("Lorvanta-2.6.0.0.tar.gz") },
        { QStringLiteral("MacOS"), base + QStringLiteral("/pub/Installer.dmg.exe"),
            QStringLiteral("Installer.dmg") },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/Installer.dmg.exe"),
            QStringLiteral("Installer.dmg.exe") },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/"), QString() },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/.."), QString() },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/%2E%2E"), QString() },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/..%2Fevil.sh"), QString() },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/a%20b.tar.gz"), QString() },
        { QStringLiteral("Linux"), base + QStringLiteral("/pub/setup.sh?x=1"), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installerUrl.toStdString());
        QDir(UpdateFolder()).removeRecursively();
        mManager = MakeManager(c.platform);
        Offer offer = mGoodOffer;
        offer.platform = c.platform;
        offer.installerUrl = c.installerUrl;
        ServeFeed(Feed(offer.Xml()));
        ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
        EXPECT_EQ(mManager->getLocalInstallerFileName(), c.localName);
        if (!c.localName.isEmpty())
            continue;

        const int requestsBefore = mServer.Requests().size();
        EXPECT_EQ(Download(), (States { State::DownloadFailed, State::UpdateAvailable }));
        EXPECT_EQ(mServer.Requests().size(), requestsBefore);
        EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("SoftwareUpdates.xml") });
    }
}

TEST_F(UpdateManagerTest, AbortReturnsToUpdateAvailableWithoutFailure)
{
    mServer.Serve(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"), { 200, mInstaller, {}, 1000 });
    ServeFeed(Feed(mGoodOffer.Xml()));
    ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));

    // Outside Downloading an abort changes nothing.
    mRecorder->states.Clear();
    mManager->AbortDownload();
    LvTest::SpinFor(50);
    EXPECT_TRUE(mRecorder->states.IsEmpty());

    mManager->DownloadUpdate();
    const QString installerPath = mManager->getLocalInstallerFilePath();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return QFileInfo(installerPath).size() > 0; }));
    mManager->AbortDownload();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mManager->getState() != State::Downloading; }));

    EXPECT_EQ(mRecorder->StatesSeen(), (States { State::Downloading, State::UpdateAvailable }));
    EXPECT_FALSE(QFileInfo::exists(installerPath));
}

TEST_F(UpdateManagerTest, TransfersDoNotOverlap)
{
    mServer.Serve(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"), { 200, mInstaller, {}, 1000 });
    ServeFeed(Feed(mGoodOffer.Xml()));
    ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
    mRecorder->states.Clear();

    mManager->DownloadUpdate();
    // Asked before the download has even begun, and while it runs.
    mManager->CheckForUpdates();
    ASSERT_TRUE(
        LvTest::SpinUntil([&] { return QFileInfo(mManager->getLocalInstallerFilePath()).size() > 0; }));
    mManager->CheckForUpdates();
    mManager->DownloadUpdate();
    LvTest::SpinFor(200);

    EXPECT_EQ(mRecorder->StatesSeen(), (States { State::Downloading }));
    EXPECT_EQ(mServer.RequestCount(QStringLiteral("/SoftwareUpdates.xml")), 1);
    EXPECT_EQ(mServer.RequestCount(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz")), 1);

    mManager->AbortDownload();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mManager->getState() == State::UpdateAvailable; }));
}

TEST_F(UpdateManagerTest, InstallerOnDiskIsOfferedOnlyWhenItVerifies)
{
    struct Case
    {
        const char* name;
        QByteArray onDisk;
        States states;
    };
    QByteArray tampered = mInstaller;
    tampered[0] = 'X';
    const Case cases[] = {
        { "verified", mInstaller,
            { State::Checking, State::UpdateAvailable, State::UpdateDownloaded, State::ReadyToInstall } },
        { "tampered", tampered, { State::Checking, State::UpdateAvailable } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mManager = MakeManager(QStringLiteral("Linux"));
        ServeFeed(Feed(mGoodOffer.Xml()));
        ASSERT_TRUE(QDir().mkpath(UpdateFolder()));
        ASSERT_TRUE(WriteBytes(UpdateFolder() + QStringLiteral("/Lorvanta-2.6.0.0.tar.gz"), c.onDisk));
        const int requestsBefore = mServer.RequestCount(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz"));

        EXPECT_EQ(Check(), c.states);
        const bool verified = c.states.back() == State::ReadyToInstall;
        EXPECT_EQ(mManager->localUpdatePackageExists(), verified);

        // A verified installer is not fetched again and no state changes.
        if (verified) {
            mRecorder->states.Clear();
            mManager->DownloadUpdate();
            LvTest::SpinFor(100);
            EXPECT_TRUE(mRecorder->states.IsEmpty());
        }
        EXPECT_EQ(mServer.RequestCount(QStringLiteral("/pub/Lorvanta-2.6.0.0.tar.gz")), requestsBefore);
    }
}

TEST_F(UpdateManagerTest, CheckWithoutUpdateRemovesEarlierFiles)
{
    ServeFeed(Feed(mGoodOffer.Xml()));
    ASSERT_EQ(Check(), (States { State::Checking, State::UpdateAvailable }));
    ASSERT_EQ(Download(), (States { State::Downloading, State::ReadyToInstall }));
    const QString installerPath = mManager->getLocalInstallerFilePath();
    ASSERT_TRUE(QFileInfo::exists(installerPath));
    ASSERT_TRUE(mManager->localMetadataExists());

    Offer current = mGoodOffer;
    current.revision = QStringLiteral("2.5.1.42");
    ServeFeed(Feed(current.Xml()));
    EXPECT_EQ(Check(), (States { State::Checking, State::Idle }));
    EXPECT_FALSE(QFileInfo::exists(installerPath));
    EXPECT_FALSE(mManager->localMetadataExists());
    EXPECT_TRUE(QFileInfo(UpdateFolder()).isDir());
}

TEST_F(UpdateManagerTest, SettingTheCurrentStateRaisesNothing)
{
    mManager->setState(State::Idle);
    EXPECT_TRUE(mRecorder->states.IsEmpty());
    mManager->setState(State::Checking);
    mManager->setState(State::Checking);
    EXPECT_EQ(mRecorder->StatesSeen(), (States { State::Checking }));
    EXPECT_EQ(mRecorder->Senders(), (std::vector<ZUpdateManager*> { mManager.get() }));
}

// The instance lasts for the process: the test runs in a process of its own.
TEST(UpdateManagerInstanceTest, InitializeCreatesTheInstanceOnce)
{
    if (LvTest::RunInOwnProcess())
        return;
    ASSERT_EQ(ZUpdateManager::sInstance, nullptr);
    const QUrl feed(QStringLiteral("https://127.0.0.1/updates/SoftwareUpdates.xml"));
    ZUpdateManager::Initialize(
        feed, QStringLiteral("Lorvanta"), QStringLiteral("Linux"), ZVersion(QStringLiteral("2.5.1.42")));
    ZUpdateManager* const first = ZUpdateManager::sInstance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getState(), State::Idle);

    ZUpdateManager::Initialize(
        feed, QStringLiteral("Lorvanta"), QStringLiteral("Linux"), ZVersion(QStringLiteral("9.0.0.0")));
    EXPECT_EQ(ZUpdateManager::sInstance, first);
    EXPECT_EQ(first->getInstalledVersion().ToString(), QStringLiteral("2.5.1.42"));
}

} // namespace UpdateManagerTestNs
