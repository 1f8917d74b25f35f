#include "document/ArchiveTestSupport.h"

#include "app/shell/document/ZExperimentArchive.h"

#include <quazip/quazipfileinfo.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ZExperimentArchiveTestNs {

using Result = ZExperimentArchive::Result;
namespace Support = ArchiveTestSupport;

// A temporary tree: "source" with the files to pack, "out" for archives
// and "unpack/staging" to extract into, so that anything written beside
// the staging folder shows up in "unpack".
class ZExperimentArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mRoot.isValid());
        for (const char* folder : { "source", "out", "unpack/staging" })
            ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(folder))));
    }
    QString Path(const QString& relative) const { return mRoot.filePath(relative); }
    QString Staging() const { return Path(QStringLiteral("unpack/staging")); }

    ZExperimentArchive::Entry Source(const QString& name, const QByteArray& bytes, bool store = false)
    {
        const QString path = Path(QStringLiteral("source/") + name);
        EXPECT_TRUE(Support::WriteFile(path, bytes));
        return { name, path, store };
    }

    Result Extract(const QString& archive, const ZExperimentArchive::Limits& limits = {})
    {
        return ZExperimentArchive::Extract(archive, Staging(), limits, nullptr);
    }

    // Nothing was written outside the staging folder.
    void ExpectNothingBesideStaging()
    {
        EXPECT_EQ(
            Support::Tree(Path(QStringLiteral("unpack"))).filter(QRegExp(QStringLiteral("^(?!staging)"))),
            QStringList());
        EXPECT_FALSE(QFileInfo::exists(mRoot.filePath(QStringLiteral("evil.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/lorvanta-evil.txt")));
    }

    QTemporaryDir mRoot;
};

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7) % 251);
    return bytes;
}

TEST_F(ZExperimentArchiveTest, EntriesComeBackWholeWithVideosStoredAndTheRestDeflated)
{
    const QVector<ZExperimentArchive::Entry> entries = {
        Source(QStringLiteral("main.xml"), "<ZIDedExperiment/>"),
        Source(QStringLiteral("data/Z_1.tmp"), Pattern(300000)),
        Source(QStringLiteral("videos/clip.mp4"), Pattern(70000), true),
        Source(QStringLiteral("images/snap.png"), Pattern(5000)),
    };
    const QString archive = Path(QStringLiteral("out/Run.lvw"));
    int steps = 0;
    ASSERT_EQ(ZExperimentArchive::Write(archive, entries, [&steps]() { ++steps; }), Result::Ok);
    EXPECT_EQ(steps, entries.size());

    QuaZip zip(archive);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    QStringList names;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        ASSERT_TRUE(zip.getCurrentFileInfo(&info));
        names << info.name;
        EXPECT_EQ(info.method, info.name.startsWith(QStringLiteral("videos/")) ? 0 : Z_DEFLATED)
            << info.name.toStdString();
    }
    zip.close();
    EXPECT_EQ(names, QStringList({ "main.xml", "data/Z_1.tmp", "videos/clip.mp4", "images/snap.png" }));

    ASSERT_EQ(Extract(archive), Result::Ok);
    for (const ZExperimentArchive::Entry& entry : entries)
        EXPECT_EQ(Support::ReadFile(Staging() + QLatin1Char('/') + entry.mName),
            Support::ReadFile(entry.mSourcePath))
            << entry.mName.toStdString();
}

// The previous file stays as it was until the new archive is complete; a
// save that stops half-way leaves nothing beside it.
TEST_F(ZExperimentArchiveTest, AnAbandonedSaveLeavesThePreviousFileAndNoLeftovers)
{
    const QString target = Path(QStringLiteral("out/Run.lvw"));
    ASSERT_TRUE(Support::WriteFile(target, "previous experiment"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QVector<ZExperimentArchive::Entry> entries
        = { Source(QStringLiteral("main.xml"), "<a/>"), Source(QStringLiteral("data/x"), Pattern(1000)) };

    int steps = 0;
    EXPECT_THROW(ZExperimentArchive::Write(target, entries,
                     [&steps]() {
                         if (++steps == 2)
                             throw std::runtime_error("cancelled");
                     }),
        std::runtime_error);
    EXPECT_EQ(Support::ReadFile(target), QByteArray("previous experiment"));
    EXPECT_EQ(Support::Tree(Path(QStringLiteral("out"))), QStringList { "Run.lvw" });

    ASSERT_EQ(ZExperimentArchive::Write(target, entries, nullptr), Result::Ok);
    EXPECT_EQ(Support::Tree(Path(QStringLiteral("out"))), QStringList { "Run.lvw" });
    EXPECT_EQ(QFile::permissions(target) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_EQ(Extract(target), Result::Ok);
    EXPECT_EQ(Support::ReadFile(Staging() + QStringLiteral("/data/x")), Pattern(1000));
}

TEST_F(ZExperimentArchiveTest, AMissingFileIsLeftOutAndNamedAndANewFolderIsNeverCreated)
{
    QVector<ZExperimentArchive::Entry> entries = { Source(QStringLiteral("main.xml"), "<a/>") };
    entries.append({ QStringLiteral("data/gone"), Path(QStringLiteral("source/data/gone")), false });
    QStringList missing;
    const QString archive = Path(QStringLiteral("out/Run.lvw"));
    ASSERT_EQ(ZExperimentArchive::Write(archive, entries, nullptr, &missing), Result::Ok);
    EXPECT_EQ(missing, QStringList { "data/gone" });
    EXPECT_EQ(ZExperimentArchive::CountEntries(archive), 1);

    const QString nowhere = Path(QStringLiteral("no such folder/Run.lvw"));
    EXPECT_EQ(ZExperimentArchive::Write(nowhere, entries, nullptr), Result::CannotCreate);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("no such folder"))));
}

TEST_F(ZExperimentArchiveTest, EntryNamesThatLeaveTheFolderAreRefused)
{
    struct Case
    {
        const char* name;
        const char* relative; // empty: refused
    };
    const Case cases[] = {
        { "main.xml", "main.xml" },
        { "data/Z_1.tmp", "data/Z_1.tmp" },
        { "videos\\clip.mp4", "videos/clip.mp4" },
        { "data/", "data" },
        { "../evil.txt", "" },
        { "data/../../evil.txt", "" },
        { "data\\..\\..\\evil.txt", "" },
        { "/tmp/lorvanta-evil.txt", "" },
        { "\\tmp\\lorvanta-evil.txt", "" },
        { "./main.xml", "" },
        { "data//x", "" },
        { "..", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZExperimentArchive::SafeRelativePath(QString::fromLatin1(c.name)),
            QString::fromLatin1(c.relative));
    }

    // In an archive, one bad name refuses the whole file before anything is
    // written, the good entries before it included.
    const char* hostile[] = { "../evil.txt", "data/../../evil.txt", "data\\..\\..\\evil.txt",
        "/tmp/lorvanta-evil.txt", "./main.xml" };
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        const QString archive = Path(QStringLiteral("out/hostile.lvw"));
        ASSERT_TRUE(Support::WriteArchive(
            archive, { { QStringLiteral("main.xml"), "<a/>" }, { QString::fromLatin1(name), "owned" } }));
        EXPECT_EQ(Extract(archive), Result::HostileEntry);
        EXPECT_EQ(Support::Tree(Staging()), QStringList());
        ExpectNothingBesideStaging();
    }
}

TEST_F(ZExperimentArchiveTest, ALinkEntryIsRefusedAndNoLinkIsMade)
{
    const QString archive = Path(QStringLiteral("out/link.lvw"));
    Support::RawEntry link { QStringLiteral("data"), "/etc" };
    link.mSymbolicLink = true;
    ASSERT_TRUE(Support::WriteArchive(archive, { link, { QStringLiteral("data/passwd"), "owned" } }));
    EXPECT_EQ(Extract(archive), Result::HostileEntry);
    EXPECT_EQ(Support::Tree(Staging()), QStringList());
    ExpectNothingBesideStaging();
}

// Whatever the cut, a truncated or damaged file is refused and nothing
// lands outside the folder.
TEST_F(ZExperimentArchiveTest, TruncatedAndDamagedArchivesAreRefused)
{
    const QString whole = Path(QStringLiteral("out/whole.lvw"));
    ASSERT_EQ(ZExperimentArchive::Write(whole,
                  { Source(QStringLiteral("main.xml"), "<ZIDedExperiment/>"),
                      Source(QStringLiteral("data/Z_1.tmp"), Pattern(200000)) },
                  nullptr),
        Result::Ok);
    const QByteArray bytes = Support::ReadFile(whole);
    const int cuts[] = { 0, 1, 4, 30, 100, bytes.size() / 2, bytes.size() - 40, bytes.size() - 22 };
    for (int cut : cuts) {
        SCOPED_TRACE(cut);
        const QString archive = Path(QStringLiteral("out/cut.lvw"));
        ASSERT_TRUE(Support::WriteFile(archive, bytes.left(cut)));
        EXPECT_NE(Extract(archive), Result::Ok);
        ExpectNothingBesideStaging();
    }

    // Flipped bytes in the middle of the compressed data: the checksum or
    // the stream catches them.
    QByteArray damaged = bytes;
    for (int i = 0; i < 64; ++i)
        damaged[bytes.size() / 3 + i] = char(damaged[bytes.size() / 3 + i] ^ 0x5A);
    const QString archive = Path(QStringLiteral("out/damaged.lvw"));
    ASSERT_TRUE(Support::WriteFile(archive, damaged));
    EXPECT_EQ(Extract(archive), Result::Damaged);
    ExpectNothingBesideStaging();
}

TEST_F(ZExperimentArchiveTest, SizesAreBoundedBeforeAndWhileWriting)
{
    const QString archive = Path(QStringLiteral("out/sizes.lvw"));

    // A declared size no disk holds: refused before anything is written.
    Support::RawEntry huge { QStringLiteral("data/huge"), Pattern(1000) };
    huge.mDeclaredSize = qint64(1) << 50;
    ASSERT_TRUE(Support::WriteArchive(archive, { { QStringLiteral("main.xml"), "<a/>" }, huge }));
    EXPECT_EQ(Extract(archive), Result::TooLarge);
    EXPECT_EQ(Support::Tree(Staging()), QStringList());

    // More data than declared: extraction stops at the declared size.
    Support::RawEntry liar { QStringLiteral("data/liar"), QByteArray(1 << 20, 'z') };
    liar.mDeclaredSize = 1000;
    ASSERT_TRUE(Support::WriteArchive(archive, { liar }));
    EXPECT_EQ(Extract(archive), Result::Damaged);
    EXPECT_LE(QFileInfo(Staging() + QStringLiteral("/data/liar")).size(), 1000);

    // The limits on entries, one entry and the whole.
    ASSERT_TRUE(Support::WriteArchive(archive,
        { { QStringLiteral("a"), Pattern(100) }, { QStringLiteral("b"), Pattern(100) },
            { QStringLiteral("c"), Pattern(100) } }));
    struct Case
    {
        const char* what;
        int maxEntries;
        quint64 maxEntryBytes;
        quint64 maxTotalBytes;
        Result expected;
    };
    const Case cases[] = {
        { "within every limit", 3, 100, 300, Result::Ok },
        { "too many entries", 2, 100, 300, Result::TooLarge },
        { "one entry too large", 3, 99, 300, Result::TooLarge },
        { "too large together", 3, 100, 299, Result::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZExperimentArchive::Limits limits;
        limits.mMaxEntries = c.maxEntries;
        limits.mMaxEntryBytes = c.maxEntryBytes;
        limits.mMaxTotalBytes = c.maxTotalBytes;
        EXPECT_EQ(Extract(archive, limits), c.expected);
    }
}

} // namespace ZExperimentArchiveTestNs
