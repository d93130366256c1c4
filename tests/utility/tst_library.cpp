/*
 * Checks the library's name-based factory, how a separate client process sees its form classes,
 * and the per-thread language that picks library texts and dialog titles. KsLibrary::CreateObject
 * builds objects from the names that ClassNames returns. The form test runs a client program and
 * compares what it prints line by line. Constructing any InitDLL sets the default language back to
 * Italiano, so tests that change the language end by constructing one, which keeps later tests on
 * the default.
 */
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/KsByte.h"
#include "utility/KsLibrary.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

class tst_Library : public QObject {
    Q_OBJECT
private slots:
    void everyClassIsCreatedByName();
    void unknownClass();
    void formClassesOfAClientThatLinksTheLibraryAlone_data();
    void formClassesOfAClientThatLinksTheLibraryAlone();
    void languageResetByNewObject();
    void libraryTexts_data();
    void libraryTexts();
    void warningTitleFollowsLanguage();
    void languageIsPerThread();
};

void tst_Library::everyClassIsCreatedByName()
{
    // ClassNames has 19 entries in a fixed order, from KsByte to Kernel32, and each must yield an
    // object whose meta-object class name is exactly that name.
    const QStringList names = KsLibrary::ClassNames();
    QCOMPARE(names.size(), 19);
    QCOMPARE(names.first(), QStringLiteral("KsByte"));
    QCOMPARE(names.last(), QStringLiteral("Kernel32"));
    for (const QString& name : names) {
        // unique_ptr deletes each created object at the end of its pass.
        std::unique_ptr<QObject> object(KsLibrary::CreateObject(name));
        QVERIFY2(object, qPrintable(name));
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), name);
    }
}

void tst_Library::unknownClass()
{
    // Lookup is case-sensitive: the lower-case spelling of a listed class gives nullptr, just as a
    // name missing from the list does.
    QCOMPARE(KsLibrary::CreateObject(QStringLiteral("ksbyte")), nullptr);
    QCOMPARE(KsLibrary::CreateObject(QStringLiteral("Nothing")), nullptr);
}

void tst_Library::formClassesOfAClientThatLinksTheLibraryAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("widgets"); // the client runs a QApplication
    QTest::addColumn<bool>("forms");   // the forms part is beside the library
    // The rows are: widgets with the forms part present; no QApplication, through the client's
    // --core option; and a QApplication without the forms part.
    QTest::newRow("QApplication") << QStringList{} << true << true;
    QTest::newRow("QCoreApplication") << QStringList{"--core"} << false << true;
    QTest::newRow("forms part missing") << QStringList{} << true << false;
}

void tst_Library::formClassesOfAClientThatLinksTheLibraryAlone()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, widgets);
    QFETCH(bool, forms);
    // The client finds the library beside itself: a copy of both, without the
    // forms part, is an installation that lacks it.
    const QDir bin(QStringLiteral(TARNIX2_BIN_DIR));
    // The temporary copy is only filled when the forms part must be absent, and its path also
    // appears in the expected error text.
    QTemporaryDir copy;
    QString program = bin.filePath("tarnix2-library-client");
    if (!forms) {
        const QStringList files =
            bin.entryList({"tarnix2-library-client", "libKestraUtility20.so*"}, QDir::Files);
        // The client plus the files matching libKestraUtility20.so* must come to four. The forms
        // library has a different name, does not match the pattern and is left behind.
        QCOMPARE(files.size(), 4);
        for (const QString& file : files)
            QVERIFY(QFile::copy(bin.filePath(file), copy.filePath(file)));
        program = copy.filePath("tarnix2-library-client");
    }
    QProcess client;
    client.start(program, arguments);
    // Waits up to 60 s; a timeout fails with the process error text.
    QVERIFY2(client.waitForFinished(60000), qPrintable(client.errorString()));
    QCOMPARE(client.exitCode(), 0);
    const QString err = QString::fromUtf8(client.readAllStandardError());
    const QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split('\n');
    // The forms part is loaded when the first form class is asked for, not before,
    // and only where widgets can be made.
    const bool made = widgets && forms;
    // The client prints the forms state, then "name created-class" for each form class in this
    // order, then KsByte, then the forms state again. Splitting on '\n' leaves a trailing empty
    // string from the final newline.
    QStringList expected{"forms loaded: no"};
    const QStringList formClasses{"clsSysTray", "KsLV", "Resize", "BrowseFolder", "KsForm"};
    for (const QString& name : formClasses) {
        // For example, without a QApplication the line reads "KsLV none".
        expected << name + ' ' + (made ? name : QStringLiteral("none"));
        // Each refusal says why.
        if (!widgets)
            QVERIFY2(err.contains(name + " is a form class: it needs a QApplication"),
                     qPrintable(err));
        if (!forms)
            QVERIFY2(err.contains(name + " cannot be created: " +
                                  copy.filePath("libKestraUtility20Forms.so")),
                     qPrintable(err));
    }
    // KsByte is not a form class, so it is created in every row.
    expected << "KsByte KsByte" << QStringLiteral("forms loaded: %1").arg(made ? "yes" : "no")
             << "";
    QCOMPARE(lines, expected);
}

void tst_Library::languageResetByNewObject()
{
    // Setting English and then constructing a plain InitDLL shows that construction both starts
    // the new object at Italiano and resets the shared Default.
    InitDLL::Default().setLingua(English);
    QCOMPARE(InitDLL::Default().Lingua(), English);
    InitDLL fresh;
    QCOMPARE(fresh.Lingua(), Italiano);
    QCOMPARE(InitDLL::Default().Lingua(), Italiano);
}

void tst_Library::libraryTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("Italian about") << 0 << 0 << " Informazioni su ";
    QTest::newRow("English about") << 1 << 0 << " About ";
    QTest::newRow("Italian error") << 0 << 1 << "Errore!";
    QTest::newRow("English error") << 1 << 1 << "Error!";
    QTest::newRow("Italian version") << 0 << 2 << "Versione";
    QTest::newRow("English version") << 1 << 2 << "Version";
    QTest::newRow("German about") << 2 << 0 << " Info über ";
    // French puts a no-break space (U+00A0) before the exclamation mark, so text with a plain
    // space would not compare equal.
    QTest::newRow("French error, no-break space") << 3 << 1 << "Erreur\u00a0!";
    QTest::newRow("German version") << 2 << 2 << "Version";
    // Numbers or languages outside the table give an empty string rather than failing.
    QTest::newRow("unknown number") << 1 << 99 << "";
    QTest::newRow("negative number") << 0 << -1 << "";
    QTest::newRow("unknown language") << 5 << 1 << "";
}

void tst_Library::libraryTexts()
{
    QFETCH(int, language);
    QFETCH(int, number);
    QFETCH(QString, text);
    // The int column is cast to EnumLingue: going by the row names, 0 to 3 are Italian, English,
    // German and French, and 5 lies outside them.
    InitDLL::Default().setLingua(EnumLingue(language));
    QCOMPARE(TestoLibreria(number), text);
    // Constructing an InitDLL restores Italiano for the next row and the tests after it.
    InitDLL reset;
}

void tst_Library::warningTitleFollowsLanguage()
{
    ScriptedDialogs dialogs;
    // Eight zero bytes with the argument 1 make ByteArrayToDouble report an error through a
    // dialog, which ScriptedDialogs records instead of showing.
    const QByteArray bytes(8, '\0');
    InitDLL::Default().setLingua(English);
    KsByte::Default().ByteArrayToDouble(bytes, 1);
    InitDLL::Default().setLingua(Italiano);
    KsByte::Default().ByteArrayToDouble(bytes, 1);
    // Each title follows the language current at its call, English and then Italian, and the first
    // message reads "Wrong Array size".
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.requests()[0].title, QStringLiteral("Error!"));
    QCOMPARE(dialogs.requests()[1].title, QStringLiteral("Errore!"));
    QCOMPARE(dialogs.requests()[0].text, QStringLiteral("Wrong Array size"));
}

void tst_Library::languageIsPerThread()
{
    InitDLL::Default().setLingua(English);
    EnumLingue seen = English;
    // The lambda captures seen by reference, and wait() returns only after it has run. The new
    // thread sees Italiano while this thread keeps English, so Default holds one language per
    // thread.
    std::unique_ptr<QThread> thread(QThread::create([&] { seen = InitDLL::Default().Lingua(); }));
    thread->start();
    thread->wait();
    QCOMPARE(seen, Italiano);
    QCOMPARE(InitDLL::Default().Lingua(), English);
    // Restores Italiano for the tests that follow.
    InitDLL reset;
}

QTEST_MAIN(tst_Library)
#include "tst_library.moc"
