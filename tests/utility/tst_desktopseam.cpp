/*
 * Tests DesktopSeam against the real xdg tools rather than a fake. hasViewer is asked about the
 * HTML Help type with a mimeapps.list and one desktop entry written for each row into temporary
 * XDG home folders; openUrl runs whatever xdg-open comes first on PATH, here a shell script that
 * records its argument and exits with a chosen status. initTestCase sets up the shared environment
 * once: desktop session variables are cleared and XDG_DATA_DIRS is pointed at a folder holding
 * only a link to the system's MIME database, so aliases still resolve while installed applications
 * are hidden.
 */
#include "utility/DesktopSeam.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Asks the real desktop database, through xdg-mime, in folders of the test's own.
class tst_DesktopSeam : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hasViewer_data();
    void hasViewer();
    void openerExitStatus_data();
    void openerExitStatus();

private:
    // Must outlive every test, since XDG_DATA_DIRS keeps pointing into it until the end.
    QTemporaryDir m_system;
};

void tst_DesktopSeam::initTestCase()
{
    // Without a desktop session xdg-mime reads the freedesktop.org files itself.
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
    // The system's applications stay out of sight, its MIME database in view: the
    // one data folder holds nothing but a link to that database.
    const QString database =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                               QStandardPaths::LocateDirectory);
    const QDir system(m_system.path());
    // If no MIME database is found the folder is left empty and no link is made.
    if (!database.isEmpty())
        QVERIFY(QFile::link(database, system.filePath(QStringLiteral("mime"))));
    // Replaces the whole list, so no system data folder other than this one is searched.
    qputenv("XDG_DATA_DIRS", m_system.path().toLocal8Bit());
}

void tst_DesktopSeam::hasViewer_data()
{
    QTest::addColumn<QByteArray>("mimeapps");    // the user's mimeapps.list
    QTest::addColumn<QByteArray>("application"); // MimeType= of an installed application
    QTest::addColumn<bool>("expected");
    const QByteArray defaults = "[Default Applications]\n";
    QTest::newRow("default by its canonical name")
        << defaults + "application/vnd.ms-htmlhelp=helpviewer.desktop\n"
        << QByteArray() << true;
    // Passes only if the MIME database maps application/x-chm onto the canonical type.
    QTest::newRow("default by an alias") << defaults + "application/x-chm=helpviewer.desktop\n"
                                         << QByteArray() << true;
    QTest::newRow("an application that lists the type")
        << QByteArray() << QByteArray("application/vnd.ms-htmlhelp;") << true;
    // A default and a MimeType line for PDF alone must not count as a viewer of the help type.
    QTest::newRow("a viewer of another type only")
        << defaults + "application/pdf=helpviewer.desktop\n"
        << QByteArray("application/pdf;") << false;
}

void tst_DesktopSeam::hasViewer()
{
    QFETCH(QByteArray, mimeapps);
    QFETCH(QByteArray, application);
    QFETCH(bool, expected);
    // A fresh home for each row, so the files of one row never reach the next; both variables are
    // overwritten each time.
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(QStringLiteral("config")) &&
            dir.mkpath(QStringLiteral("data/applications")));
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    QFile list(dir.filePath(QStringLiteral("config/mimeapps.list")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(mimeapps);
    list.close();
    QFile entry(dir.filePath(QStringLiteral("data/applications/helpviewer.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // Exec=true gives a runnable entry that does nothing; in rows with an empty application column
    // the entry lists no type.
    entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=" +
                application + "\n");
    entry.close();

    QCOMPARE(DesktopSeam::hasViewer(QStringLiteral("application/vnd.ms-htmlhelp")), expected);
}

void tst_DesktopSeam::openerExitStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("no viewer, no browser") << 3;
    QTest::newRow("opened") << 0;
}

// The desktop's opener, xdg-open, found on the PATH as the system's would be.
void tst_DesktopSeam::openerExitStatus()
{
    QFETCH(int, status);
    QTemporaryDir bin;
    // The script writes its first argument here, proving what openUrl passed to the opener.
    const QString received = QDir(bin.path()).filePath(QStringLiteral("received"));
    QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // printf %s adds no newline, so the file can be compared byte for byte with the encoded URL.
    opener.write(QStringLiteral("#!/bin/sh\nprintf %s \"$1\" > '%1'\nexit %2\n")
                     .arg(received)
                     .arg(status)
                     .toLocal8Bit());
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Only the script's folder is on PATH, so no system xdg-open can be found; PATH is restored
    // before any check can end the test early.
    qputenv("PATH", bin.path().toLocal8Bit());
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/tarnix2/index.html"));
    const bool opened = DesktopSeam::openUrl(page);
    qputenv("PATH", path);
    // Status 3 must read as failure, 0 as success.
    QCOMPARE(opened, status == 0);
    QFile url(received);
    QVERIFY(url.open(QIODevice::ReadOnly));
    QCOMPARE(url.readAll(), page.toEncoded());
}

QTEST_MAIN(tst_DesktopSeam)
#include "tst_desktopseam.moc"
