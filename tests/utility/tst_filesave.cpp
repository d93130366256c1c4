#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"
#include "utility/FileSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString& path)
{
    // lstat describes a link itself, not its target; for a missing path the zeroed struct is
    // returned.
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

QStringList entries(const QString& folder)
{
    // Hidden entries are included so the dot-named copies show; sorting by name lets whole lists
    // be compared.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets the umask for the life of the object.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back so later rows start from the
    // process's own.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// A folder of the test that an ordinary user may reach.
QString openFolder(const QTemporaryDir& dir)
{
    // Gives 0755, so the ordinary user that OrdinaryUser::Run switches to can reach folders
    // inside.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    return dir.path();
}

} // namespace

class tst_FileSave : public QObject {
    Q_OBJECT
private slots:
    void identity_data();
    void identity();
    void ownerKept();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void failures_data();
    void failures();
    void staleCopiesRemoved();
    void killedSaveLeavesNothing();
};

// What the saved file is like: its mode, the link it was saved through.
void tst_FileSave::identity_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("oldMode"); // -1: no file yet
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");

    // A new file gets 0666 less the umask: 0666 & ~022 = 0644.
    QTest::newRow("new file, umask 022") << "file" << -1 << 022 << 0644;
    QTest::newRow("new file, umask 077") << "file" << -1 << 077 << 0600;
    QTest::newRow("new file, umask 002") << "file" << -1 << 002 << 0664;
    // The old mode wins over the umask, which alone would give 0600.
    QTest::newRow("existing 0664 file keeps its mode") << "file" << 0664 << 077 << 0664;
    QTest::newRow("existing 0600 file keeps its mode") << "file" << 0600 << 002 << 0600;
    QTest::newRow("set-group bit kept") << "file" << 02770 << 022 << 02770;
    QTest::newRow("through a symbolic link") << "link" << 0664 << 077 << 0664;
    QTest::newRow("through a chain of relative links") << "chain" << 0664 << 077 << 0664;
    // The link's target does not exist yet, so the save creates it through the link with the
    // umask's mode.
    QTest::newRow("through a dangling link") << "link" << -1 << 022 << 0644;
}

void tst_FileSave::identity()
{
    QFETCH(QString, setup);
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    QFETCH(int, mode);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString file = dir.filePath("real/p.tnx");
    if (oldMode >= 0) {
        QVERIFY(FileBytes::Write(file, "old"));
        QCOMPARE(::chmod(QFile::encodeName(file), mode_t(oldMode)), 0);
    }
    QString saved = file;
    if (setup == "link") {
        saved = dir.filePath("link.tnx");
        QVERIFY(QFile::link(file, saved));
    } else if (setup == "chain") {
        saved = dir.filePath("first.tnx");
        // Relative links resolve from the link's own folder: first.tnx to second.tnx to
        // real/p.tnx.
        QCOMPARE(::symlink("second.tnx", QFile::encodeName(saved)), 0);
        QCOMPARE(::symlink("real/p.tnx", QFile::encodeName(dir.filePath("second.tnx"))), 0);
    }
    // Nothing may be added to the folder by the save, neither a leftover copy nor a file in place
    // of a link.
    const QStringList before = entries(dir.path());

    {
        Umask mask{mode_t(umask)};
        QVERIFY(FileSave::Replace(saved, "new content"));
    }
    QCOMPARE(FileBytes::Read(file), QByteArray("new content"));
    QVERIFY(S_ISREG(statOf(file).st_mode));
    // Only the permission and special bits are compared, not the file type.
    QCOMPARE(int(statOf(file).st_mode & 07777), mode);
    if (saved != file)
        QVERIFY(S_ISLNK(statOf(saved).st_mode));
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(entries(dir.filePath("real")), QStringList{"p.tnx"});
}

void tst_FileSave::ownerKept()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    QTemporaryDir dir;
    const QString file = dir.filePath("p.tnx");
    QVERIFY(FileBytes::Write(file, "old"));
    // Run as root, Replace must give the new file back to the ordinary user's uid and gid.
    QCOMPARE(::chown(QFile::encodeName(file), OrdinaryUser::Uid(), OrdinaryUser::Gid()), 0);
    QVERIFY(FileSave::Replace(file, "new"));
    QCOMPARE(statOf(file).st_uid, OrdinaryUser::Uid());
    QCOMPARE(statOf(file).st_gid, OrdinaryUser::Gid());
    QCOMPARE(FileBytes::Read(file), QByteArray("new"));
}

// An ordinary user in a folder where the copy cannot be created or put in place: a
// writable file is written in place, anything else fails and leaves the file alone.
void tst_FileSave::readOnlyFolder_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("saved");

    QTest::newRow("writable file") << 0555 << true << 0666 << true;
    QTest::newRow("read-only file") << 0555 << true << 0444 << false;
    QTest::newRow("new file") << 0555 << false << 0 << false;
    // A shared folder with the sticky bit lets no one rename over another's file.
    QTest::newRow("another user's file in a sticky folder") << 01777 << true << 0666 << true;
}

void tst_FileSave::readOnlyFolder()
{
    QFETCH(int, folderMode);
    QFETCH(bool, exists);
    QFETCH(int, fileMode);
    QFETCH(bool, saved);
    // Only as root does the file written below belong to another user than the one Replace runs
    // as.
    if (folderMode == 01777 && ::geteuid() != 0)
        QSKIP("the file of another user needs root to set up");

    QTemporaryDir dir;
    const QString folder = QDir(openFolder(dir)).filePath("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString file = QDir(folder).filePath("Tarnix2.ini");
    // The old content is longer than the new, so a save in place must also cut the file to 24
    // bytes.
    const QByteArray old(3000, 'o');
    if (exists) {
        QVERIFY(FileBytes::Write(file, old));
        QCOMPARE(::chmod(QFile::encodeName(file), mode_t(fileMode)), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(folder), mode_t(folderMode)), 0);
    // For a missing file both stat calls give the zeroed struct, so the inode check below still
    // holds.
    const ino_t inode = statOf(file).st_ino;

    const QByteArray content = "[SETTINGS]\r\nLanguage=1\r\n";
    QCOMPARE(OrdinaryUser::Run([&] { return FileSave::Replace(file, content); }), saved);
    ::chmod(QFile::encodeName(folder), 0755);
    QCOMPARE(FileBytes::Read(file), saved ? content : exists ? old : QByteArray());
    // The same inode shows the file was written in place, not replaced by a renamed copy.
    QCOMPARE(statOf(file).st_ino, inode);
    QCOMPARE(entries(folder), exists ? QStringList{"Tarnix2.ini"} : QStringList{});
}

void tst_FileSave::failures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << "missing/p.tnx";
    QTest::newRow("a file as the folder") << "plain.txt/p.tnx";
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a link to a folder") << "folderlink";
    // A link that points to itself, so resolving it never ends.
    QTest::newRow("a loop of links") << "loop";
}

void tst_FileSave::failures()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(FileBytes::Write(dir.filePath("plain.txt"), "plain"));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("folderlink")));
    QCOMPARE(::symlink("loop", QFile::encodeName(dir.filePath("loop"))), 0);
    const QStringList before = entries(dir.path());

    QVERIFY(!FileSave::Replace(dir.filePath(relativePath), "x"));
    // An empty path fails too.
    QVERIFY(!FileSave::Replace(QString(), "x"));
    QCOMPARE(entries(dir.path()), before);
    // Nothing may be created inside the folder, whether reached directly or through folderlink.
    QVERIFY(entries(dir.filePath("folder")).isEmpty());
    QCOMPARE(FileBytes::Read(dir.filePath("plain.txt")), QByteArray("plain"));
}

// Copies that a killed save left behind go at the next save of the same file;
// a copy whose save still runs (it holds the lock) and other files stay.
void tst_FileSave::staleCopiesRemoved()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.tnx");
    QVERIFY(FileBytes::Write(file, "old"));
    // Kept are another file's copy, the locked copy, a suffix of seven characters, the file and a
    // copy without the leading dot; the two with six-character suffixes below are removed.
    const QStringList kept{".other.tnx.saving-CCCCCC", ".p.tnx.saving-BBBBBB",
                           ".p.tnx.saving-long123", "p.tnx", "p.tnx.saving-DDDDDD"};
    for (const QString& name : kept + QStringList{".p.tnx.saving-AAAAAA", ".p.tnx.saving-a1B2c3"})
        if (name != "p.tnx")
            QVERIFY(FileBytes::Write(dir.filePath(name), "copy"));
    // An exclusive flock stands in for a save that is still running.
    const int running =
        ::open(QFile::encodeName(dir.filePath(".p.tnx.saving-BBBBBB")), O_RDONLY | O_CLOEXEC);
    QVERIFY(running >= 0);
    QCOMPARE(::flock(running, LOCK_EX), 0);

    QVERIFY(FileSave::Replace(file, "new"));
    ::close(running);
    QCOMPARE(entries(dir.path()), kept);
    QCOMPARE(FileBytes::Read(file), QByteArray("new"));
}

// A save killed at any moment leaves the old or the new content, and nothing
// else once the file has been saved again.
void tst_FileSave::killedSaveLeavesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.tnx");
    // Megabytes of content make each save last long enough for kills to land mid-write.
    const QByteArray first(2 * 1024 * 1024, 'a');
    const QByteArray second(3 * 1024 * 1024, 'b');
    QVERIFY(FileBytes::Write(file, first));
    int leftAfterKill = 0;
    constexpr int Rounds = 30;
    for (int round = 0; round < Rounds; ++round) {
        // The child saves forever, alternating contents, and ends only by SIGKILL.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int save = 0;; ++save)
                FileSave::Replace(file, save % 2 ? first : second);
        }
        // Kill moments spread over the first few saves.
        QThread::usleep(300 + 500 * round);
        QCOMPARE(::kill(child, SIGKILL), 0);
        // Reaping the child makes sure it has stopped before its traces are read.
        QCOMPARE(::waitpid(child, nullptr, 0), child);

        const QByteArray content = FileBytes::Read(file);
        // The content must be one whole version, never a mix or a cut file.
        QVERIFY(content == first || content == second);
        const QStringList left = entries(dir.path());
        for (const QString& name : left)
            QVERIFY2(name == "p.tnx" || name.startsWith(".p.tnx.saving-"), qPrintable(name));
        // Only counted and reported, since whether a kill lands mid-save depends on timing.
        leftAfterKill += left.size() > 1;
    }
    qInfo("%d of %d killed saves left a copy behind", leftAfterKill, Rounds);
    // The killed children's flock locks ended with them, so every leftover copy is stale and this
    // save must remove it.
    QVERIFY(FileSave::Replace(file, "end"));
    QCOMPARE(entries(dir.path()), QStringList{"p.tnx"});
}

QTEST_GUILESS_MAIN(tst_FileSave)
#include "tst_filesave.moc"
