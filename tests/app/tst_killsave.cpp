#include "app/Program.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "program/AppPaths.h"
#include "utility/DialogSeam.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

const QString ProgramName = QStringLiteral("Tarnix2");

// The child: the program in `folder` (its settings file there) saves the project
// at `project`, or its settings, `count` times (0: until killed), alternately with
// the new content and the old. It says "ready" before the first save and "done"
// after the last, then waits to be killed.
int saveChild(const QString& kind, const QString& folder, const QString& project, int count)
{
    qputenv("HOME", folder.toLocal8Bit());
    AppPaths::Override(folder, ProgramName);
    DialogSeam::setResponder([](const DialogSeam::Request&) { return DialogSeam::Answer{}; });
    Program program;
    const auto save = [&](bool newContent) {
        if (kind == QLatin1String("project")) {
            program.Editor()
                ->findChild<QLineEdit*>("txtDescrizione")
                ->setText(newContent ? QStringLiteral("new content") : QStringLiteral("old"));
            return bool(program.Window()->SaveProject(project));
        }
        program.Settings().SetWorkDir(newContent ? QStringLiteral("/srv/new/projects")
                                                 : QStringLiteral("/old"));
        program.Settings().SaveSettings();
        return true;
    };
    std::puts("ready");
    std::fflush(stdout);
    for (int done = 0; count == 0 || done < count; ++done)
        if (!save(done % 2 == 0))
            return 1;
    std::puts("done");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// A save of the project or of the settings killed (SIGKILL) before, during and
// after its write leaves the old content or the new, each whole, and nothing else.
class tst_KillSave : public QObject {
    Q_OBJECT
private slots:
    void killed_data();
    void killed();

private:
    // Starts a child, waits for its line `waitFor` (none: kill at once), then for
    // `delayUs` more, and kills it.
    bool runChild(int count, const char* waitFor, int delayUs);
    QString file() const;
    // What the file's folder holds beside `entries`.
    QStringList entriesBeside(const QStringList& entries) const;

    QString m_kind;
    QTemporaryDir m_folder;   // the program's folder, its settings and log
    QTemporaryDir m_projects; // the project's folder
};

QString tst_KillSave::file() const
{
    return m_kind == QLatin1String("project") ? m_projects.filePath(QStringLiteral("plant.tnx"))
                                              : m_folder.filePath(ProgramName + ".ini");
}

QStringList tst_KillSave::entriesBeside(const QStringList& entries) const
{
    QStringList found = QDir(QFileInfo(file()).path())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        found.removeOne(entry);
    return found;
}

bool tst_KillSave::runChild(int count, const char* waitFor, int delayUs)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(
        {QStringLiteral("--save-child"), m_kind, m_folder.path(), file(), QString::number(count)});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(5000))
        return false;
    if (waitFor) {
        for (;;) {
            while (!child.canReadLine())
                if (!child.waitForReadyRead(20000))
                    return false;
            if (child.readLine().trimmed() == waitFor)
                break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    return child.waitForFinished(5000) && child.exitStatus() == QProcess::CrashExit;
}

void tst_KillSave::killed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("project") << "project";
    QTest::newRow("settings") << "settings";
}

void tst_KillSave::killed()
{
    QFETCH(QString, kind);
    m_kind = kind;
    QVERIFY(m_folder.isValid() && m_projects.isValid());
    // The new content, then the old one over it: both as a whole save writes them.
    QVERIFY(runChild(1, "done", 0));
    const QByteArray newContent = readFile(file());
    QVERIFY(runChild(2, "done", 0));
    const QByteArray oldContent = readFile(file());
    QVERIFY(newContent != oldContent && !oldContent.isEmpty() && !newContent.isEmpty());
    const QStringList entries = entriesBeside({});
    const QRegularExpression copyName(
        QStringLiteral("^\\.%1\\.saving-[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QFileInfo(file()).fileName())));

    // Killed before the first save, at points all through a run of saves, and once
    // the last save has returned.
    QList<int> delays{-1};
    for (int us = 0; us <= 3000; us += 250)
        delays << us;
    delays << -2;
    QSet<QByteArray> seen;
    for (int delay : delays) {
        const bool before = delay == -1;
        const bool after = delay == -2;
        QVERIFY(runChild(after ? 1 : 0,
                         before  ? nullptr
                         : after ? "done"
                                 : "ready",
                         std::max(delay, 0)));
        const QByteArray content = readFile(file());
        QVERIFY2(content == oldContent || content == newContent,
                 qPrintable(QStringLiteral("killed at %1 us: %2").arg(delay).arg(content.size())));
        if (before)
            QCOMPARE(content, oldContent);
        if (after)
            QCOMPARE(content, newContent);
        seen << content;
        // Nothing else is left but, killed between naming the complete copy and
        // putting it in the file's place, that copy under its hidden name: the next
        // save removes it.
        const QStringList left = entriesBeside(entries);
        QVERIFY2(left.isEmpty() || (left.size() == 1 && copyName.match(left.first()).hasMatch()),
                 qPrintable(left.join(' ')));
        if (!left.isEmpty()) {
            QVERIFY(runChild(1, "done", 0));
            QCOMPARE(entriesBeside(entries), QStringList());
        }
        // The next kill starts from the old content.
        QFile reset(file());
        QVERIFY(reset.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(reset.write(oldContent), oldContent.size());
    }
    QCOMPARE(seen.size(), 2);
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--save-child") == 0)
        return saveChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]), QByteArray(argv[5]).toInt());
    tst_KillSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killsave.moc"
