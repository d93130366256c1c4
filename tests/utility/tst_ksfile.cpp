/*
 * Qt Test cases for KsFile: version text, shortened paths, file checks, sorting of QVariant arrays
 * and the About box. Each function calls the shared KsFile::Default() instance. Rows that depend
 * on the library language set it through InitDLL, and cleanup() puts Italiano back after every
 * test function. The About box never waits for a user: ScriptedDialogs hands the dialog to a
 * lambda that reads its labels, clicks them and returns a result. DesktopRecorder records the
 * addresses those clicks ask the desktop to open.
 */
#include "support/DesktopRecorder.h"
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/KsFile.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_KsFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void formatVersion_data();
    void formatVersion();
    void shortPath_data();
    void shortPath();
    void fileExists();
    void arraySort_data();
    void arraySort();
    void aboutBoxShowsAndOpensAddresses();
    void aboutBoxWithoutAddresses();
};

// Runs after each test function, so a language set by one test does not reach the next.
void tst_KsFile::cleanup()
{
    InitDLL::Default().setLingua(Italiano);
}

void tst_KsFile::formatVersion_data()
{
    QTest::addColumn<int>("lingua");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    // lingua 0 and 1 pick the Italian and English word; the minor number has at least two digits
    // (5 becomes 05, 123 stays), a revision of -1 leaves out the Rev. part while 0 shows it, and
    // three blanks come before Rev.
    QTest::newRow("with revision") << 0 << 2 << 0 << 98 << "Versione 2.00   Rev. 98";
    QTest::newRow("without revision") << 0 << 1 << 5 << -1 << "Versione 1.05";
    QTest::newRow("two-digit minor") << 0 << 1 << 12 << -1 << "Versione 1.12";
    QTest::newRow("three-digit minor") << 0 << 10 << 123 << -1 << "Versione 10.123";
    QTest::newRow("revision 0") << 0 << 3 << 7 << 0 << "Versione 3.07   Rev. 0";
    QTest::newRow("English") << 1 << 2 << 0 << 98 << "Version 2.00   Rev. 98";
    // A language with no word still gives the leading blank before the number.
    QTest::newRow("no such language") << 5 << 1 << 5 << -1 << " 1.05";
}

void tst_KsFile::formatVersion()
{
    QFETCH(int, lingua);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    InitDLL::Default().setLingua(EnumLingue(lingua));
    QCOMPARE(KsFile::Default().FormatVersion(int16_t(major), int16_t(minor), int16_t(revision)),
             expected);
}

void tst_KsFile::shortPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<QString>("expected");
    // Paths of up to maxLen characters, the limit included, come back unchanged: /home/a.tnx has
    // 11.
    QTest::newRow("short enough") << "/home/a.tnx" << 20 << "/home/a.tnx";
    QTest::newRow("exactly the limit") << "/home/a.tnx" << 11 << "/home/a.tnx";
    // A long path keeps its first three characters, then ..., then as many trailing folders as
    // fit: /ho.../projects/file.tnx is 24 characters within 25, while keeping docs too would make
    // 29.
    QTest::newRow("loses leading folders")
        << "/home/user/docs/projects/file.tnx" << 25 << "/ho.../projects/file.tnx";
    // At 20 even /ho.../projects/file.tnx (24) is too long, so only the file name follows the
    // head.
    QTest::newRow("down to the file")
        << "/home/user/docs/projects/file.tnx" << 20 << "/ho.../file.tnx";
    // The file name is always kept, so the result can pass maxLen, as in the relative row whose 17
    // characters exceed a limit of 16.
    QTest::newRow("still too long")
        << "/home/user/a_very_long_file_name.tnx" << 10 << "/ho.../a_very_long_file_name.tnx";
    // With no folder between the head and the file name, nothing is shortened.
    QTest::newRow("no folder after the head")
        << "/a_very_long_file_name.tnx" << 10 << "/a_very_long_file_name.tnx";
    QTest::newRow("relative") << "docs/a/b/c/report.txt" << 16 << "doc.../report.txt";
}

void tst_KsFile::shortPath()
{
    QFETCH(QString, path);
    QFETCH(int, maxLen);
    QFETCH(QString, expected);
    QCOMPARE(KsFile::Default().ShortPath(path, int16_t(maxLen)), expected);
}

void tst_KsFile::fileExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("present.tnx");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const KsFile& ks = KsFile::Default();
    // Only an existing file counts: an empty path, a folder, a missing file and a wildcard pattern
    // all give false.
    QVERIFY(ks.FileExists(file));
    QVERIFY(!ks.FileExists(QString()));
    QVERIFY(!ks.FileExists(dir.path()));
    QVERIFY(!ks.FileExists(dir.filePath("absent.tnx")));
    // The pattern is not expanded, even though present.tnx matches it.
    QVERIFY(!ks.FileExists(dir.filePath("*.tnx")));
}

void tst_KsFile::arraySort_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");
    // ArraySort sorts in place: numbers by value whatever their int or double type, numbers before
    // texts, texts by character code so digits come before capitals and capitals before lower
    // case, duplicates kept.
    QTest::newRow("numbers") << QVariant(QVariantList{3, 1, 2}) << QVariant(QVariantList{1, 2, 3});
    QTest::newRow("repeated") << QVariant(QVariantList{2, 1, 2, 0})
                              << QVariant(QVariantList{0, 1, 2, 2});
    QTest::newRow("mixed numbers by value")
        << QVariant(QVariantList{10, 2.5, -1}) << QVariant(QVariantList{-1, 2.5, 10});
    QTest::newRow("numbers before texts")
        << QVariant(QVariantList{"b", 2, "a", 1.5}) << QVariant(QVariantList{1.5, 2, "a", "b"});
    QTest::newRow("texts by characters") << QVariant(QVariantList{"b", "a", "B", "10", "9"})
                                         << QVariant(QVariantList{"10", "9", "B", "a", "b"});
    // A QStringList stays a QStringList; an empty list and values that are not arrays come back
    // unchanged.
    QTest::newRow("string list") << QVariant(QStringList{"zeta", "Alfa", "alfa"})
                                 << QVariant(QStringList{"Alfa", "alfa", "zeta"});
    QTest::newRow("empty") << QVariant(QVariantList{}) << QVariant(QVariantList{});
    QTest::newRow("not an array: number") << QVariant(5) << QVariant(5);
    QTest::newRow("not an array: text") << QVariant("cba") << QVariant("cba");
    QTest::newRow("not an array: nothing") << QVariant() << QVariant();
}

void tst_KsFile::arraySort()
{
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    KsFile::Default().ArraySort(input);
    // Comparing type ids first shows that the sort kept the container type instead of turning it
    // into another list type.
    QCOMPARE(input.typeId(), expected.typeId());
    QCOMPARE(input, expected);
}

void tst_KsFile::aboutBoxShowsAndOpensAddresses()
{
    ScriptedDialogs dialogs;
    DesktopRecorder desktop;
    QStringList seen;
    // The lambda gets the dialog that ScriptedDialogs intercepts and returns the result it reports
    // for it.
    dialogs.answerDialog([&](QDialog* box) {
        // Shown so that the clicks below go to visible widgets.
        box->show();
        seen << box->windowTitle() << box->findChild<QLabel*>("lblTitle")->text()
             << box->findChild<QLabel*>("lblVersion")->text()
             << box->findChild<QLabel*>("lblCopyright")->text()
             << box->findChild<QLabel*>("lblEmailCaption")->text()
             << box->findChild<QLabel*>("lblWebCaption")->text();
        const QFont titleFont = box->findChild<QLabel*>("lblTitle")->font();
        // The title font's size and bold flag and the box's size go into the same list as text,
        // expected as 13.5, 1 and 486x201.
        seen << QString::number(titleFont.pointSizeF()) << QString::number(titleFont.bold());
        seen << QString("%1x%2").arg(box->width()).arg(box->height());
        QTest::mouseClick(box->findChild<QLabel*>("lblEmail"), Qt::LeftButton);
        QTest::mouseClick(box->findChild<QLabel*>("lblWeb"), Qt::LeftButton);
        QPushButton* ok = box->findChild<QPushButton*>("btnOK");
        // OK is the default button; clicking it closes the box and sets the result returned here.
        seen << QString::number(ok->isDefault());
        QTest::mouseClick(ok, Qt::LeftButton);
        return box->result();
    });
    KsFile::Default().ShowAboutForm("Utility", "(c) 2024 Kestra", 2, 0, 98, "info@example.com",
                                    "www.example.com");
    QCOMPARE(seen,
             (QStringList{" Informazioni su Utility", "Utility", "Versione 2.00   Rev. 98",
                          "(c) 2024 Kestra", "Email:", "Home Page:", "13.5", "1", "486x201", "1"}));
    QCOMPARE(desktop.opened(),
             (QList<QUrl>{QUrl("mailto:info@example.com"), QUrl("http://www.example.com")}));
    // Exactly one dialog was requested.
    QCOMPARE(dialogs.requests().size(), 1);
}

void tst_KsFile::aboutBoxWithoutAddresses()
{
    InitDLL::Default().setLingua(English);
    ScriptedDialogs dialogs;
    QStringList seen;
    dialogs.answerDialog([&](QDialog* box) {
        seen << box->windowTitle() << box->findChild<QLabel*>("lblVersion")->text();
        // Records which of the four address labels exist; none may, since no addresses were given.
        for (const char* name : {"lblEmailCaption", "lblEmail", "lblWebCaption", "lblWeb"})
            if (box->findChild<QLabel*>(name))
                seen << name;
        // The box is answered without being shown or clicked.
        return int(QDialog::Rejected);
    });
    // No revision and no addresses: the version has no Rev. part.
    KsFile::Default().ShowAboutForm("Utility", "(c) Kestra", 1, 5);
    QCOMPARE(seen, (QStringList{" About Utility", "Version 1.05"}));
}

QTEST_MAIN(tst_KsFile)
#include "tst_ksfile.moc"
