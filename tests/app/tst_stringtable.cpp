/*
 * Checks the program's string table through StringTable::Lookup, where an entry is addressed as
 * its identifier plus BlockSize times a language block (0 Italian, 1 English, 2 German, 3 French,
 * as the data rows name them). identifiers() expands the inclusive ranges into the list every
 * block must hold, and entry() turns a failed lookup into a marker so that absences compare like
 * texts. The slots check four things. Every listed identifier has a non-blank text in each block,
 * and keys in gaps or out of range are absent and leave the output untouched. German and French
 * texts are not left equal to Italian or English ones unless listed as shared. Chosen entries hold
 * exact texts down to their punctuation.
 */
#include "program/StringTable.h"

#include <QtTest>

#include <utility>
#include <vector>

namespace {

// The identifiers every language block holds, as inclusive ranges.
const std::vector<std::pair<int, int>> identifierRanges = {
    {0, 4},       {51, 56},     {60, 72},     {74, 84},     {90, 99},     {100, 108},
    {200, 202},   {300, 305},   {400, 402},   {500, 506},   {600, 606},   {1101, 1110},
    {1114, 1119}, {1121, 1148}, {1150, 1151}, {1155, 1161}, {2101, 2104}, {3001, 3009},
    {120, 125},   {4001, 4018}, {4101, 4108}, {4200, 4206}, {4350, 4355}, {4360, 4364},
    {4400, 4446}, {4450, 4455}};

// Texts a German or French entry may share with the Italian or English one of its
// identifier: words these languages write alike.
const QStringList sharedTexts = {
    "4",         "Français", "Deutsch", "&OK",     "&Options",      " TEST ",
    " ALARM ",   "FAULT:",   "Filter:", "Offset:", "Potentiometer", "Description:",
    "R @ 25°C:", "Version ", "&Pause",        "SHA-256:",      "Point",        "Module"};

// Both ends are included and the order is that of the table, not numeric: {0, 4} gives 0, 1, 2, 3,
// 4, and 120..125 comes after the 3000s. Each test rebuilds the list, so a change to the table
// reaches all of them.
QList<int> identifiers()
{
    QList<int> ids;
    for (const auto& [first, last] : identifierRanges)
        for (int id = first; id <= last; ++id)
            ids << id;
    return ids;
}

// Reads the key id + BlockSize × block, e.g. entry(54, 3) reads 54 + 3 × BlockSize. A miss gives
// "<missing>", so exactTexts can expect an absence, and an identifier missing from both compared
// blocks is equal through the marker and reported as a leftover.
QString entry(int id, int block)
{
    QString text;
    if (!StringTable::Lookup(id + StringTable::BlockSize * block, &text))
        return QStringLiteral("<missing>");
    return text;
}

} // namespace

class tst_StringTable : public QObject {
    Q_OBJECT

private slots:
    void everyIdentifierInEveryBlock_data();
    void everyIdentifierInEveryBlock();
    void identifiersOutsideTheListAreAbsent_data();
    void identifiersOutsideTheListAreAbsent();
    void noItalianOrEnglishInGermanOrFrench_data();
    void noItalianOrEnglishInGermanOrFrench();
    void exactTexts_data();
    void exactTexts();
};

void tst_StringTable::everyIdentifierInEveryBlock_data()
{
    QTest::addColumn<int>("block");
    QTest::newRow("Italian") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("German") << 2;
    QTest::newRow("French") << 3;
}

// Every fault of the block is collected before the single verification, so one failing row names
// all missing identifiers and all texts that are empty or only blanks.
void tst_StringTable::everyIdentifierInEveryBlock()
{
    QFETCH(int, block);
    QStringList faults;
    for (int id : identifiers()) {
        QString text;
        if (!StringTable::Lookup(id + StringTable::BlockSize * block, &text))
            faults << QStringLiteral("%1 missing").arg(id);
        else if (text.trimmed().isEmpty())
            faults << QStringLiteral("%1 empty").arg(id);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
}

void tst_StringTable::noItalianOrEnglishInGermanOrFrench_data()
{
    QTest::addColumn<int>("block");
    QTest::newRow("German") << 2;
    QTest::newRow("French") << 3;
}

// A German or French text equal to the Italian or English text of its identifier counts as
// untranslated unless sharedTexts lists it.
void tst_StringTable::noItalianOrEnglishInGermanOrFrench()
{
    QFETCH(int, block);
    QStringList leftovers;
    for (int id : identifiers()) {
        const QString text = entry(id, block);
        if ((text == entry(id, 0) || text == entry(id, 1)) && !sharedTexts.contains(text))
            leftovers << QStringLiteral("%1 \"%2\"").arg(id).arg(text);
    }
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
}

// The row keys take a block size of 6000: English 1111 is 1111 + 6000, German 1152 is 1152 + 2 ×
// 6000, French 1149 is 1149 + 3 × 6000, and 24000 is the first key past the four blocks.
void tst_StringTable::identifiersOutsideTheListAreAbsent_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("gap after the language names") << 5;
    QTest::newRow("gap 57") << 57;
    QTest::newRow("gap 73") << 73;
    QTest::newRow("gap 85") << 85;
    QTest::newRow("gap 1111 in English") << 1111 + 6000;
    QTest::newRow("gap 1149 in French") << 1149 + 18000;
    QTest::newRow("gap 1152 in German") << 1152 + 12000;
    QTest::newRow("past the last block") << 24000;
    QTest::newRow("negative") << -1;
}

void tst_StringTable::identifiersOutsideTheListAreAbsent()
{
    QFETCH(int, entry);
    // A miss must leave the output string as it was, hence the known start value compared
    // afterwards.
    QString text = QStringLiteral("untouched");
    QVERIFY(!StringTable::Lookup(entry, &text));
    QCOMPARE(text, QStringLiteral("untouched"));
}

void tst_StringTable::exactTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0 French") << 0 << 3 << "4";
    QTest::newRow("4 Italian") << 4 << 0 << "Français";
    QTest::newRow("54 Italian") << 54 << 0 << "SenzaNome.tnx";
    QTest::newRow("54 English") << 54 << 1 << "Untitled.tnx";
    QTest::newRow("54 German") << 54 << 2 << "Unbenannt.tnx";
    QTest::newRow("54 French") << 54 << 3 << "Sans titre.tnx";
    QTest::newRow("55 Italian") << 55 << 0 << "Salvare prima di chiudere il progetto?";
    QTest::newRow("55 German") << 55 << 2 << "Projekt vor dem Schließen speichern?";
    // A language takes effect at once: no text asks for a restart.
    QTest::newRow("50 German, gone") << 50 << 2 << "<missing>";
    QTest::newRow("53 Italian") << 53 << 0 << "Errore nell'apertura del file!";
    QTest::newRow("53 French, typographic apostrophe, no-break space")
        << 53 << 3 << "Une erreur a été détectée à l’ouverture du fichier\u00a0!";
    QTest::newRow("61 English") << 61 << 1 << "Error reading settings.";
    QTest::newRow("61 French") << 61 << 3 << "Erreur de lecture des réglages.";
    QTest::newRow("66 Italian, trailing blank") << 66 << 0 << "Data/Ora: ";
    QTest::newRow("76 Italian") << 76 << 0 << "Ferma la Modalità Test prima di continuare!";
    QTest::newRow("78 Italian") << 78 << 0
                                << "ATTENZIONE! La configurazione non verrà utilizzata se i primi "
                                   "6 DIP SWITCH di SW2 non sono ad OFF.";
    QTest::newRow("79 English")
        << 79 << 1
        << "WARNING! Difference between Max and Min Value too small! Module may not work properly!";
    QTest::newRow("80 English") << 80 << 1 << "EXCLUDED";
    QTest::newRow("82 French") << 82 << 3 << "Continuer\u00a0?";
    QTest::newRow("104 French") << 104 << 3 << "Enregistrer &sous...";
    QTest::newRow("302 German") << 302 << 2 << "&Aus Modul lesen";
    QTest::newRow("501 German") << 501 << 2 << " Arbeitsverzeichnis ";
    QTest::newRow("1118 Italian") << 1118 << 0 << "Potenziometro";
    QTest::newRow("1141 Italian") << 1141 << 0 << "di minima";
    QTest::newRow("1144 Italian") << 1144 << 0 << "Relè OFF";
    QTest::newRow("1147 English") << 1147 << 1 << "SWITCH RELAY";
    QTest::newRow("106 French, no ellipsis") << 106 << 3 << "&Imprimer";
    QTest::newRow("1155 French, no-break space") << 1155 << 3 << "R @ 25°C\u00a0:";
    QTest::newRow("2102 German") << 2102 << 2 << "&Systeminformationen...";
    QTest::newRow("2103 Italian") << 2103 << 0 << "Versione ";
}

void tst_StringTable::exactTexts()
{
    QFETCH(int, id);
    QFETCH(int, block);
    QFETCH(QString, expected);
    QCOMPARE(entry(id, block), expected);
}

QTEST_GUILESS_MAIN(tst_StringTable)
#include "tst_stringtable.moc"
