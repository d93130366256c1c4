/*
 * Pins down, through QtTest data rows, how Ini reads and writes keys in an ini file on disk. Each
 * test function gets a fresh numbered file in one shared temporary folder through prepare. prepare
 * writes the given raw bytes with FileBytes, or writes nothing for Absent, and then sets the file
 * and section on the Ini. The test then calls a read or write method and checks either the
 * returned value or the exact bytes now on disk. The rows cover text reads with trimming, quotes,
 * a 254-character limit and encoding detection, writes that keep untouched bytes and refuse lines
 * that would not read back, replacement of the whole file, typed int, bool and date-time keys, and
 * window placement stored in twips. readInt and readDateTime change the default locale, and
 * cleanup resets it after every test function.
 */
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"
#include "utility/Ini.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Rows pass this to mean that no file should be created; prepare, readInt and readBool compare
// content with it by value, so a file holding exactly these bytes cannot be set up through those
// helpers.
const QByteArray Absent = QByteArrayLiteral("<absent>");

// All the bytes of a literal, zero bytes included.
template <qsizetype N> QByteArray bytes(const char (&literal)[N])
{
    // N counts the literal's terminating zero, so N - 1 keeps every byte before it.
    // bytes("\x00\xFF") has N = 3 and yields two bytes, where the const char* constructor would
    // stop at the first zero and yield none.
    return QByteArray(literal, N - 1);
}

} // namespace

class tst_Ini : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run; each prepare adds a file to it, and it is removed together
    // with the test object.
    QTemporaryDir m_dir;
    // Path of the file the latest prepare set up; the write tests read it back with
    // FileBytes::Read to check its exact bytes.
    QString m_path;

    // An Ini on a fresh file holding content (no file for Absent).
    void prepare(Ini& ini, const QByteArray& content, const QString& section)
    {
        // Numbering from m_count gives every call its own file (1.ini, then 2.ini and so on), so
        // no row meets a file that an earlier row wrote.
        m_path = m_dir.filePath(QString::number(++m_count) + ".ini");
        if (content != Absent)
            QVERIFY(FileBytes::Write(m_path, content));
        // File and section must be set before any read or write. Rows with Absent still set the
        // path, so that reads meet a missing file and writes create it.
        ini.setFile(m_path);
        ini.setSezione(section);
    }
    // Only prepare changes it; it starts at 0, so the first file is 1.ini.
    int m_count = 0;

private slots:
    // Every later prepare builds its paths inside m_dir, so a folder that could not be made fails
    // the run here once, not in every row.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // readInt and readDateTime set the default locale, and their rows depend on it for the decimal
    // separator. cleanup runs after each test function, so later ones again see English and a dot.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void readKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");

        // Shared by several rows. It has two sections with CRLF ends and an empty value under
        // SETTINGS, and ComPort sits only under OTHER, so looking for ComPort in SETTINGS must
        // miss.
        const QByteArray file = "[SETTINGS]\r\nLanguage=2\r\nEmpty=\r\n[OTHER]\r\nComPort=4\r\n";
        QTest::newRow("present") << file << "SETTINGS"
                                 << "Language"
                                 << "x"
                                 << "2";
        QTest::newRow("missing file") << Absent << "SETTINGS"
                                      << "Language"
                                      << "x"
                                      << "x";
        QTest::newRow("missing section") << file << "NONE"
                                         << "Language"
                                         << "x"
                                         << "x";
        QTest::newRow("missing key") << file << "SETTINGS"
                                     << "ComPort"
                                     << "x"
                                     << "x";
        // An empty value is still a found key: the row expects "" and not the fallback "x".
        QTest::newRow("empty value is not the default") << file << "SETTINGS"
                                                        << "Empty"
                                                        << "x"
                                                        << "";
        QTest::newRow("section and key in any case") << file << "settings"
                                                     << "LANGUAGE"
                                                     << "x"
                                                     << "2";
        // Blanks and tabs around the header name, the key and the value are dropped, but the blank
        // inside the value stays, giving "two words".
        QTest::newRow("blanks around section, key and value")
            << QByteArray("  [ GENERALE ]  \r\n\t Descrizione \t=   two words  \r\n") << "GENERALE"
            << "descrizione"
            << ""
            << "two words";
        // The quote pair is stripped after trimming, so blanks inside the quotes survive.
        QTest::newRow("double quotes removed") << QByteArray("[S]\r\nk=\" padded \"\r\n") << "S"
                                               << "k"
                                               << ""
                                               << " padded ";
        QTest::newRow("single quotes removed") << QByteArray("[S]\r\nk='x'\r\n") << "S"
                                               << "k"
                                               << ""
                                               << "x";
        // Only the outer pair goes: the value ""x"" loses its first and last character and keeps
        // the inner quotes.
        QTest::newRow("only one pair removed") << QByteArray("[S]\r\nk=\"\"x\"\"\r\n") << "S"
                                               << "k"
                                               << ""
                                               << "\"x\"";
        // Quotes are stripped only when the first and last characters are the same kind of quote;
        // a mixed pair is kept as it is.
        QTest::newRow("mixed quotes kept") << QByteArray("[S]\r\nk=\"x'\r\n") << "S"
                                           << "k"
                                           << ""
                                           << "\"x'";
        // A single quote character is both first and last, yet it is kept, so stripping needs at
        // least two characters.
        QTest::newRow("lone quote kept") << QByteArray("[S]\r\nk=\"\r\n") << "S"
                                         << "k"
                                         << ""
                                         << "\"";
        // '' strips to an empty value, which is still a found key, so "" wins over the fallback
        // "d".
        QTest::newRow("empty quotes") << QByteArray("[S]\r\nk=''\r\n") << "S"
                                      << "k"
                                      << "d"
                                      << "";
        // Read values are limited to 254 characters: 300 'v' bytes come back as 254.
        QTest::newRow("value of 300 cut to 254")
            << QByteArray("[S]\r\nk=" + QByteArray(300, 'v') + "\r\n") << "S"
            << "k"
            << "" << QString(254, u'v');
        // The 302-character quoted value loses its quotes first; the 300 left are then cut to 254,
        // so no quote survives in the result.
        QTest::newRow("quotes removed before cutting")
            << QByteArray("[S]\r\nk=\"" + QByteArray(300, 'v') + "\"\r\n") << "S"
            << "k"
            << "" << QString(254, u'v');
        // The same limit applies to the fallback when the key is missing: 300 'd' come back as
        // 254.
        QTest::newRow("default of 300 cut to 254")
            << file << "SETTINGS"
            << "nothing" << QString(300, u'd') << QString(254, u'd');
        // The bytes are not valid UTF-8, so the section name and the value are read as
        // Windows-1252. Key "K" still matches "k" regardless of case.
        QTest::newRow("Windows-1252 text") << QByteArray("[Gr\xF6\xDF"
                                                         "e]\r\nk=pi\xF9 \x80\r\n")
                                           << "Größe"
                                           << "K"
                                           << ""
                                           << "più €";
        // Case folding also covers letters of the code page, not only ASCII, for both section and
        // key.
        QTest::newRow("Windows-1252 names in any case") << QByteArray("[GR\xD6\xDF"
                                                                      "E]\r\n\xC0=1\r\n")
                                                        << "größe"
                                                        << "à"
                                                        << ""
                                                        << "1";
        // Valid UTF-8 without a mark is read as UTF-8, and section and key still match in any
        // case.
        QTest::newRow("UTF-8 text") << QByteArray("[\xce\xa9]\r\nWorkDir=/home/t/\xd0\x9f\xd1\x80"
                                                  "\xd0\xbe/\xe5\xb7\xa5\r\n")
                                    << QString::fromUtf8("ω") << "workdir"
                                    << "" << QString::fromUtf8("/home/t/Про/工");
        // The limit counts characters, not bytes: each of the 300 characters takes two UTF-8
        // bytes, yet 254 characters come back.
        QTest::newRow("UTF-8 value of 300 characters cut to 254")
            << "[S]\r\nk=" + QString(300, QChar(0x3A9)).toUtf8() + "\r\n"
            << "S"
            << "k"
            << "" << QString(254, QChar(0x3A9));
        // The four-byte sequence decodes to two UTF-16 units, the 254th and 255th. A cut at 254
        // would keep only half of it, so the read drops the whole character and returns the 253
        // 'x'.
        QTest::newRow("character beyond 16 bits not cut in two")
            << "[S]\r\nk=" + QByteArray(253, 'x') + "\xf0\x9f\x98\x80\r\n"
            << "S"
            << "k"
            << "" << QString(253, u'x');
        // The three-byte byte-order mark at the start must not become part of the first header, or
        // GENERALE would not be found.
        QTest::newRow("marked UTF-8, its first section found")
            << QByteArray("\xef\xbb\xbf[GENERALE]\r\nDescrizione=Anschlu\xc3\x9f\xe2\x80\xa6\r\n")
            << "GENERALE"
            << "Descrizione"
            << "" << QString::fromUtf8("Anschluß…");
        // One invalid byte makes the whole file count as Windows-1252, so even the valid two-byte
        // UTF-8 pair before it is read as two separate code-page characters.
        QTest::newRow("invalid UTF-8 read as Windows-1252")
            << QByteArray("[S]\r\nk=\xc3\xa9 \xe9\r\n") << "S"
            << "k"
            << "" << QString::fromUtf8("Ã© é");
        // A bare LF also ends a line, and the last line needs no line end at all.
        QTest::newRow("LF line ends") << QByteArray("[A]\nx=1\n[B]\ny=2") << "B"
                                      << "y"
                                      << ""
                                      << "2";
        // When a section name repeats, only the first section counts: x is 1, not 2.
        QTest::newRow("first section of a name")
            << QByteArray("[A]\r\nx=1\r\n[A]\r\nx=2\r\ny=3\r\n") << "A"
            << "x"
            << ""
            << "1";
        // y lives only in the second [A], which is never searched, so the fallback comes back.
        QTest::newRow("key of a later section of the same name")
            << QByteArray("[A]\r\nx=1\r\n[A]\r\ny=3\r\n") << "A"
            << "y"
            << "d"
            << "d";
        // Keys are looked up only in the current section, never in other sections.
        QTest::newRow("key only in another section") << file << "OTHER"
                                                     << "Language"
                                                     << "d"
                                                     << "d";
        // Lines before the first header belong to no section.
        QTest::newRow("key before any section") << QByteArray("k=1\r\n[S]\r\n") << "S"
                                                << "k"
                                                << "d"
                                                << "d";
        // A line starting with ';' is a comment, so even the key ";k" finds nothing.
        QTest::newRow("comment is no key") << QByteArray("[S]\r\n;k=1\r\n") << "S"
                                           << ";k"
                                           << "d"
                                           << "d";
        // The key ends at the first '='; the rest, including any further '=', is the value.
        QTest::newRow("first equals sign ends the key") << QByteArray("[S]\r\nk=a=b\r\n") << "S"
                                                        << "k"
                                                        << ""
                                                        << "a=b";
        // After the closing bracket, the rest of the header line is ignored.
        QTest::newRow("text after the header") << QByteArray("[S] ; note\r\nk=1\r\n") << "S"
                                               << "k"
                                               << ""
                                               << "1";
        // A line with nothing before '=' is not found, not even by a key made of one blank.
        QTest::newRow("no key names the line without one") << QByteArray("[S]\r\n=x\r\n") << "S"
                                                           << " "
                                                           << "d"
                                                           << "d";
        // A line with no '=' holds no key, and it does not swallow the line after it, as the next
        // row shows.
        QTest::newRow("key without equals sign") << QByteArray("[S]\r\nk\r\nj=1\r\n") << "S"
                                                 << "k"
                                                 << "d"
                                                 << "d";
        QTest::newRow("line after a key without equals sign")
            << QByteArray("[S]\r\nk\r\nj=1\r\n") << "S"
            << "j"
            << "d"
            << "1";
        // "[B" without its closing bracket is no header, so section B does not exist.
        QTest::newRow("header without bracket opens no section")
            << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n") << "B"
            << "y"
            << "d"
            << "d";
        // For the same reason, y=2 still belongs to section A.
        QTest::newRow("keys after a header without bracket stay in the section before")
            << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n") << "A"
            << "y"
            << "d"
            << "2";
        // Bytes outside ordinary text, zero bytes included (hence bytes()), must not stop the
        // search; k is still found in S.
        QTest::newRow("binary bytes around the key")
            << bytes("\x00\xFF\x01garbage\r\n[S]\r\n\x00\x1A\x7F\r\nk=ok\r\n\xFE\xFF") << "S"
            << "k"
            << ""
            << "ok";
        // Nothing in these bytes parses as a section, so the fallback comes back without the read
        // failing.
        QTest::newRow("garbage only") << bytes("\xFF\xFE\x00\x01 =[ ]]") << "S"
                                      << "k"
                                      << "d"
                                      << "d";
    }

    void readKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);

        Ini ini;
        prepare(ini, content, section);
        // LeggiChiave gives the stored value or, when section or key is missing, the fallback.
        QCOMPARE(ini.LeggiChiave(key, fallback), expected);
    }

    void writeKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        // With no file, the first write creates one holding the header and the key, each line
        // ending in CRLF.
        QTest::newRow("new file") << Absent << "SETTINGS"
                                  << "Language"
                                  << "1" << QByteArray("[SETTINGS]\r\nLanguage=1\r\n");
        // An empty value is still written, as "k=".
        QTest::newRow("empty file") << QByteArray() << "S"
                                    << "k"
                                    << "" << QByteArray("[S]\r\nk=\r\n");
        // An existing key is rewritten on its own line, and the lines around it keep their order.
        QTest::newRow("existing key replaced where it stands")
            << QByteArray("[S]\r\na=1\r\nk=old\r\nb=2\r\n") << "S"
            << "k"
            << "new" << QByteArray("[S]\r\na=1\r\nk=new\r\nb=2\r\n");
        // The match ignores case and blanks. The rewritten line keeps the file's spelling "Key"
        // but loses its blanks, while the untouched comment and empty line keep their exact bytes,
        // trailing blanks included.
        QTest::newRow("key keeps its spelling, other lines their bytes")
            << QByteArray("[s]\r\n  Key = old \r\n ; note  \r\n\r\n") << "S"
            << "KEY"
            << "v" << QByteArray("[s]\r\nKey=v\r\n ; note  \r\n\r\n");
        // A new key goes right after the section's last non-blank line, here the comment, so the
        // blank line before [B] stays where it is.
        QTest::newRow("new key after the section's last line")
            << QByteArray("[A]\r\nx=1\r\n;end of A\r\n\r\n[B]\r\ny=2\r\n") << "a"
            << "z"
            << "3" << QByteArray("[A]\r\nx=1\r\n;end of A\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
        // A section with no lines gets the new key right under its header.
        QTest::newRow("new key in an empty section") << QByteArray("[A]\r\n[B]\r\n") << "A"
                                                     << "k"
                                                     << "1" << QByteArray("[A]\r\nk=1\r\n[B]\r\n");
        // A missing section is appended after everything, trailing blank line included.
        QTest::newRow("new section at the end")
            << QByteArray("[A]\r\nx=1\r\n\r\n") << "B"
            << "y"
            << "2" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
        // A final line without a line end gets CRLF before anything is appended after it.
        QTest::newRow("last line without line end, new key")
            << QByteArray("[A]\r\nx=1") << "A"
            << "y"
            << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("last line without line end, new section")
            << QByteArray("[A]\r\nx=1") << "B"
            << "y"
            << "2" << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        // A replaced last line keeps having no line end.
        QTest::newRow("last line without line end, replaced") << QByteArray("[A]\r\nx=1") << "A"
                                                              << "x"
                                                              << "2" << QByteArray("[A]\r\nx=2");
        // A replaced line keeps the file's own line end, but a new line is always written with
        // CRLF, so the file in the next row ends up mixing both.
        QTest::newRow("LF file: replaced line keeps LF") << QByteArray("[A]\nx=1\ny=2\n") << "A"
                                                         << "x"
                                                         << "9" << QByteArray("[A]\nx=9\ny=2\n");
        QTest::newRow("LF file: new key in CRLF") << QByteArray("[A]\nx=1\n") << "A"
                                                  << "y"
                                                  << "2" << QByteArray("[A]\nx=1\ny=2\r\n");
        // Only the first [A] is written to, matching the section that reads search.
        QTest::newRow("first section of a name")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=1\r\n") << "A"
            << "y"
            << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n[B]\r\n[A]\r\ny=1\r\n");
        // Text that fits Windows-1252 is stored in that code page without a mark, even in a new
        // file.
        QTest::newRow("Windows-1252 text") << Absent << "Größe"
                                           << "più"
                                           << "€ àé"
                                           << QByteArray("[Gr\xF6\xDF"
                                                         "e]\r\npi\xF9=\x80 \xE0\xE9\r\n");
        // One character the code page lacks turns the whole file into UTF-8 with a mark, and the
        // older value's code-page byte is rewritten in its UTF-8 form.
        QTest::newRow("character outside the code page makes the file UTF-8")
            << QByteArray("[S]\r\nold=\xe0\r\n") << "S"
            << "k" << QString::fromUtf8("a✓Ω")
            << QByteArray("\xef\xbb\xbf[S]\r\nold=\xc3\xa0\r\nk=a\xe2\x9c\x93\xce\xa9\r\n");
        // "ß…" in the code page, DF 85, is also a valid UTF-8 sequence.
        QTest::newRow("code-page bytes that read as UTF-8 make the file UTF-8")
            << QByteArray("[S]\r\nold=1\r\n") << "S"
            << "k" << QString::fromUtf8("Anschluß… Pt100")
            << QByteArray("\xef\xbb\xbf[S]\r\nold=1\r\nk=Anschlu\xc3\x9f\xe2\x80\xa6 Pt100\r\n");
        // The same rule holds for a section name, so the new file starts with the mark.
        QTest::newRow("name in code-page bytes that read as UTF-8")
            << Absent << QString::fromUtf8("Anschluß…") << "k"
            << "1" << QByteArray("\xef\xbb\xbf[Anschlu\xc3\x9f\xe2\x80\xa6]\r\nk=1\r\n");
        // An unmarked file that is already UTF-8 stays UTF-8 and gains the mark on write.
        QTest::newRow("UTF-8 file stays UTF-8, marked")
            << QByteArray("[S]\r\nk=\xce\xa9\r\n") << "S"
            << "k" << QString::fromUtf8("più") << QByteArray("\xef\xbb\xbf[S]\r\nk=pi\xc3\xb9\r\n");
        // A marked file keeps its mark even when every character in it is ASCII.
        QTest::newRow("marked file stays marked, even in ASCII")
            << QByteArray("\xef\xbb\xbf[S]\r\nk=\xce\xa9\r\n") << "S"
            << "k"
            << "1" << QByteArray("\xef\xbb\xbf[S]\r\nk=1\r\n");
        // In a UTF-8 file, matching folds case beyond ASCII: "über" finds the upper-case header
        // and "ω" the upper-case key, whose spelling is kept.
        QTest::newRow("UTF-8 names found in any case")
            << QByteArray("[\xc3\x9c"
                          "BER]\r\n\xce\xa9=1\r\n")
            << QString::fromUtf8("über") << QString::fromUtf8("ω") << "2"
            << QByteArray("\xef\xbb\xbf[\xc3\x9c"
                          "BER]\r\n\xce\xa9=2\r\n");
        // A code-page file whose new value still fits the code page stays in it, and untouched
        // lines, the comment among them, keep their exact bytes.
        QTest::newRow("Windows-1252 file stays byte for byte")
            << QByteArray("; Gr\xf6\xdf"
                          "e\r\n[S]\r\nk=\x80 1\r\nj=\xb0"
                          "C\r\n")
            << "S"
            << "k" << QString::fromUtf8("€ 2")
            << QByteArray("; Gr\xf6\xdf"
                          "e\r\n[S]\r\nk=\x80 2\r\nj=\xb0"
                          "C\r\n");
        // Section and key are written trimmed; the value is written as given, blanks and all, even
        // though reads trim it.
        QTest::newRow("blanks around section and key dropped, value kept")
            << Absent << " S "
            << " k "
            << " v " << QByteArray("[S]\r\nk= v \r\n");
        // Lines that parse as nothing, zero bytes included, are copied through unchanged.
        QTest::newRow("garbage, binary bytes and broken lines kept")
            << bytes("\xFF\x00junk\r\n[A\r\nno equals\r\n[A]\r\nk=1\r\n\x01\x02\r\n") << "A"
            << "k"
            << "2" << bytes("\xFF\x00junk\r\n[A\r\nno equals\r\n[A]\r\nk=2\r\n\x01\x02\r\n");
    }

    void writeKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);

        Ini ini;
        prepare(ini, content, section);
        // A nonzero return means success; the file is then compared byte for byte.
        QVERIFY(ini.ScriviChiave(key, value) != 0);
        QCOMPARE(FileBytes::Read(m_path), expected);
    }

    void writtenKeysReadBack()
    {
        Ini ini;
        prepare(ini, Absent, "SETTINGS");
        // The values include code-page letters, an empty and a blank value, and a backslash that
        // must not act as an escape.
        const QStringList values{"1", "2", "più Größe", "", "  ", "C:\\Tarnix"};
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(ini.ScriviChiave("k" + QString::number(i), values.at(i)) != 0);
        // OTHER gets a second k0, so the reads below prove that SETTINGS does not pick up OTHER's
        // value.
        ini.setSezione("OTHER");
        QVERIFY(ini.ScriviChiave("k0", "other") != 0);
        // Section and keys are looked up in a different case from the one they were written in.
        ini.setSezione("settings");
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(ini.LeggiChiave("K" + QString::number(i), "d"), values.at(i).trimmed());
        // Every value fits the code page, so there is no mark, and OTHER comes after SETTINGS
        // because it was created later.
        QCOMPARE(FileBytes::Read(m_path),
                 QByteArray("[SETTINGS]\r\nk0=1\r\nk1=2\r\nk2=pi\xF9 Gr\xF6\xDF"
                            "e\r\nk3=\r\n"
                            "k4=  \r\nk5=C:\\Tarnix\r\n[OTHER]\r\nk0=other\r\n"));

        // A value that starts with a zero-width no-break space, the byte-order
        // mark's character, keeps it in the file made UTF-8 for it.
        const QString markFirst = QString(QChar(0xFEFF)) + QLatin1Char('x');
        QVERIFY(ini.ScriviChiave("mark", markFirst) != 0);
        // The read must return the value whole, without stripping that first character as if it
        // were a mark or a blank.
        QCOMPARE(ini.LeggiChiave("mark", "d"), markFirst);
    }

    // What would not read back as written is refused and leaves the file alone.
    void writeRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        // An empty or blank key would leave a line that no read could find.
        QTest::newRow("empty key") << "S"
                                   << ""
                                   << "v";
        QTest::newRow("blank key") << "S"
                                   << "  "
                                   << "v";
        // An '=' would end the key early when the line is read back.
        QTest::newRow("equals sign in the key") << "S"
                                                << "a=b"
                                                << "v";
        // A key starting with '[' would read back as a header.
        QTest::newRow("key like a header") << "S"
                                           << "[k"
                                           << "v";
        // A key starting with ';' would read back as a comment.
        QTest::newRow("key like a comment") << "S"
                                            << ";k"
                                            << "v";
        // A line break would split the line; here the tail would even open section X with its own
        // key b.
        QTest::newRow("line break in the value") << "S"
                                                 << "k"
                                                 << "a\r\n[X]\r\nb=c";
        QTest::newRow("LF in the value") << "S"
                                         << "k"
                                         << "a\nb";
        // A single CR or LF is enough for refusal, in the key as well as in the value.
        QTest::newRow("CR in the key") << "S"
                                       << "k\r"
                                       << "v";
        // The section name is checked as well, since it becomes a header line.
        QTest::newRow("line break in the section") << "S\n[T]"
                                                   << "k"
                                                   << "v";
    }

    void writeRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);

        // Every row starts from k=1 under S, so any write that slipped through would change these
        // bytes.
        const QByteArray content = "[S]\r\nk=1\r\n";
        Ini ini;
        prepare(ini, content, section);
        QCOMPARE(ini.ScriviChiave(key, value), 0);
        QCOMPARE(FileBytes::Read(m_path), content);
    }

    // Paths no write can go to: the write reports 0, creates nothing and reads give
    // the default.
    void unwritablePath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("mustNotExist");

        // The missing folder must not be created just to hold the file.
        QTest::newRow("missing folder") << "missing/project.tnx"
                                        << "missing";
        // plain.txt is a file, so no path can lead below it.
        QTest::newRow("parent is a file") << "plain.txt/project.tnx"
                                          << "";
        // A folder already holds the file's name, so it must not be replaced or filled.
        QTest::newRow("a folder stands where the file should") << "folder"
                                                               << "";
        // No path is set at all.
        QTest::newRow("no file name") << ""
                                      << "";
    }

    void unwritablePath()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, mustNotExist);

        QTemporaryDir dir;
        QVERIFY(FileBytes::Write(dir.filePath("plain.txt"), "[S]\r\nk=1\r\n"));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        // The listing is taken after setup, so the comparison below catches any file or folder the
        // write left behind, hidden or temporary ones included.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

        Ini ini;
        // An empty relativePath sets an empty file name rather than the folder's own path.
        ini.setFile(relativePath.isEmpty() ? QString() : dir.filePath(relativePath));
        ini.setSezione("S");
        QCOMPARE(ini.ScriviChiave("k", "2"), 0);
        // After the failed write, a read finds no file and gives the fallback.
        QCOMPARE(ini.LeggiChiave("k", "d"), QString("d"));

        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(FileBytes::Read(dir.filePath("plain.txt")), QByteArray("[S]\r\nk=1\r\n"));
        // Nothing was created inside the folder that stands in the file's place.
        QVERIFY(QDir(dir.filePath("folder")).isEmpty());
        if (!mustNotExist.isEmpty())
            QVERIFY(!QFileInfo::exists(dir.filePath(mustNotExist)));
    }

    // As an ordinary user: a read-only file is left alone; a writable file in a
    // folder where no file can be created is written in place.
    void permissions_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("written");
        // A read-only file must refuse the write even though its folder allows new files.
        QTest::newRow("read-only file") << 0444 << 0777 << false;
        // This folder refuses new files, but the file itself is writable, so the write must still
        // succeed on the existing file.
        QTest::newRow("writable file in a read-only folder") << 0666 << 0555 << true;
    }

    void permissions()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(bool, written);

        QTemporaryDir dir;
        // Adding execute permission for others lets other users pass through the temporary folder
        // to the settings folder inside it.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::permissions(dir.path()) | QFileDevice::ExeOther));
        const QString folder = dir.filePath("settings");
        QVERIFY(QDir().mkdir(folder));
        const QString path = QDir(folder).filePath("Tarnix2.ini");
        QVERIFY(FileBytes::Write(path, "[S]\r\nk=1\r\n"));
        // The file is written before either chmod, and the folder is changed last, because once
        // the folder is 0555 the file could no longer be created.
        QCOMPARE(::chmod(QFile::encodeName(path), mode_t(fileMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder), mode_t(folderMode)), 0);

        // The lambda is true when the success of ScriviChiave matches the written column, so a
        // refused write counts as a pass in the read-only row.
        QVERIFY(OrdinaryUser::Run([&] {
            Ini ini;
            ini.setFile(path);
            ini.setSezione("S");
            return (ini.ScriviChiave("k", "2") != 0) == written;
        }));
        QCOMPARE(FileBytes::Read(path),
                 written ? QByteArray("[S]\r\nk=2\r\n") : QByteArray("[S]\r\nk=1\r\n"));
        // Only the ini file is left in the folder, with no temporary or backup file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Tarnix2.ini"});
    }

    // Keys of several sections in one replacement; one key that cannot be
    // stored leaves the file alone.
    void writeKeys()
    {
        Ini ini;
        // The section "ignored" set by prepare plays no part, because each triple names its own
        // section.
        prepare(ini, "[B]\r\nx=1\r\n[Mine]\r\nkeep=1\r\n", "ignored");
        // Triples are section, key and value. B's x is replaced in place, and the missing section
        // A is appended once at the end, with k and j in the order given.
        QVERIFY(ini.WriteKeys({{"A", "k", "1"}, {"B", "x", "2"}, {"A", "j", "3"}}) != 0);
        const QByteArray written = "[B]\r\nx=2\r\n[Mine]\r\nkeep=1\r\n[A]\r\nk=1\r\nj=3\r\n";
        QCOMPARE(FileBytes::Read(m_path), written);
        // The LF in B's value refuses the whole call, so A's k=5, listed first, is not written
        // either.
        QCOMPARE(ini.WriteKeys({{"A", "k", "5"}, {"B", "x", "line\nbreak"}}), 0);
        QCOMPARE(FileBytes::Read(m_path), written);
    }

    // While the file does not exist, writes start from the preset; reads do not.
    void writeKeysFromPreset()
    {
        Ini ini;
        prepare(ini, Absent, "S");
        const QString preset = m_dir.filePath("preset.ini");
        QVERIFY(FileBytes::Write(preset, "[PORTS]\r\nCOM7=/dev/x\r\n[S]\r\nk=0\r\n"));
        // The read ignores the preset: the file is still missing, so the fallback comes back.
        QCOMPARE(ini.LeggiChiave("k", "d"), QString("d"));
        // The first write starts from the preset's content, keeping its PORTS section, and changes
        // only k.
        QVERIFY(ini.WriteKeys({{"S", "k", "1"}}, preset) != 0);
        QCOMPARE(FileBytes::Read(m_path), QByteArray("[PORTS]\r\nCOM7=/dev/x\r\n[S]\r\nk=1\r\n"));
        QVERIFY(ini.WriteKeys({{"S", "k", "2"}}, preset) != 0);
        QCOMPARE(FileBytes::Read(m_path), QByteArray("[PORTS]\r\nCOM7=/dev/x\r\n[S]\r\nk=2\r\n"));
        // The preset is only read from, never written to.
        QCOMPARE(FileBytes::Read(preset), QByteArray("[PORTS]\r\nCOM7=/dev/x\r\n[S]\r\nk=0\r\n"));
    }

    // A write replaces the file as a whole: whoever still has the old file open
    // reads it complete, and no temporary file stays behind.
    void writeReplacesTheFile()
    {
        Ini ini;
        prepare(ini, "[S]\r\nk=1\r\n", "S");
        // This handle, opened before the write, must still read the old bytes. That holds when the
        // write puts a new file in the name's place rather than rewriting the open one, unlike the
        // in-place write that permissions expects when the folder refuses new files.
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(ini.ScriviChiave("k", "2") != 0);
        QCOMPARE(old.readAll(), QByteArray("[S]\r\nk=1\r\n"));
        QCOMPARE(FileBytes::Read(m_path), QByteArray("[S]\r\nk=2\r\n"));
        const QFileInfo info(m_path);
        // The pattern matches every sibling whose name starts with the ini's name, so a leftover
        // temporary file with that prefix would show up.
        QCOMPARE(QDir(info.path()).entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden),
                 QStringList{info.fileName()});
    }

    // A 10 MB line neither stops reads nor loses keys on writes.
    void hugeLine()
    {
        // 10 MiB is 10,485,760 bytes of 'x'. They appear once as big's value and once as a line
        // with no '=', which holds no key.
        const QByteArray huge(10 * 1024 * 1024, 'x');
        const QByteArray content =
            "[A]\r\nbefore=1\r\nbig=" + huge + "\r\n" + huge + "\r\nafter=2\r\n";
        Ini ini;
        prepare(ini, content, "A");
        // The value is cut to 254 characters, just as short values are.
        QCOMPARE(ini.LeggiChiave("big"), QString(254, u'x'));
        // Even after the second huge line, the search still reaches after.
        QCOMPARE(ini.LeggiChiave("after"), QString("2"));
        QVERIFY(ini.ScriviChiave("after", "3") != 0);
        QVERIFY(ini.ScriviChiave("new", "4") != 0);
        // Both huge lines survive the two writes byte for byte, and new lands after after, the
        // section's last line.
        QCOMPARE(FileBytes::Read(m_path),
                 "[A]\r\nbefore=1\r\nbig=" + huge + "\r\n" + huge + "\r\nafter=3\r\nnew=4\r\n");
    }
    void readInt_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");

        const auto it = QLocale::Italian;
        const auto en = QLocale::English;
        QTest::newRow("whole") << en << QByteArray("12") << 12;
        QTest::newRow("negative") << en << QByteArray("-5") << -5;
        QTest::newRow("blanks") << en << QByteArray("  42 ") << 42;
        // The accepted range is that of a 16-bit signed integer, -32768 to 32767; writeTypedKeys
        // compares the result with int16_t.
        QTest::newRow("lowest") << en << QByteArray("-32768") << -32768;
        QTest::newRow("highest") << en << QByteArray("32767") << 32767;
        // Text that is no number, an empty value and a missing key all give the fallback 7.
        QTest::newRow("not a number") << en << QByteArray("abc") << 7;
        QTest::newRow("empty") << en << QByteArray("") << 7;
        QTest::newRow("missing") << en << Absent << 7;
        // 40000 and -32769 lie outside the range, so the fallback comes back again.
        QTest::newRow("too large") << en << QByteArray("40000") << 7;
        QTest::newRow("too small") << en << QByteArray("-32769") << 7;
        // With the Italian comma, 32767,5 rounds half to even up to 32768, one past the range, so
        // the fallback comes back.
        QTest::newRow("rounds past the range") << it << QByteArray("32767,5") << 7;
        // Halves round to the even neighbour: 12,5 gives 12, 13,5 gives 14 and -2,5 gives -2,
        // while 2,6 is no half and gives 3.
        QTest::newRow("Italian 12,5 to even") << it << QByteArray("12,5") << 12;
        QTest::newRow("Italian 13,5 to even") << it << QByteArray("13,5") << 14;
        QTest::newRow("Italian -2,5 to even") << it << QByteArray("-2,5") << -2;
        QTest::newRow("Italian 2,6 to nearest") << it << QByteArray("2,6") << 3;
        // In English the dot is the separator, and the same rounding holds.
        QTest::newRow("English 12.5 to even") << en << QByteArray("12.5") << 12;
        QTest::newRow("English 13.5 to even") << en << QByteArray("13.5") << 14;
    }

    void readInt()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);

        // The stored number is parsed in this locale; cleanup restores English afterwards.
        QLocale::setDefault(QLocale(language));
        Ini ini;
        // For Absent the section exists without k, so the file is there but the key is missing.
        prepare(ini, stored == Absent ? QByteArray("[S]\r\n") : "[S]\r\nk=" + stored + "\r\n", "S");
        QCOMPARE(int(ini.LeggiChiaveInt("k", 7)), expected);
    }

    void readBool_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");

        // Any nonzero whole number is true, -1 and 2 included.
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("-1") << QByteArray("-1") << false << true;
        QTest::newRow("2") << QByteArray("2") << false << true;
        // The word true is recognized in any case.
        QTest::newRow("True") << QByteArray("True") << false << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false << true;
        // 0 and false in any case give false, even when the fallback is true.
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("False") << QByteArray("False") << true << false;
        QTest::newRow("false") << QByteArray("false") << true << false;
        // An unrecognized word such as yes gives the fallback, whichever that is.
        QTest::newRow("yes, default true") << QByteArray("yes") << true << true;
        QTest::newRow("yes, default false") << QByteArray("yes") << false << false;
        // An empty value also gives the fallback.
        QTest::newRow("empty") << QByteArray("") << true << true;
        QTest::newRow("missing, default true") << Absent << true << true;
        QTest::newRow("missing, default false") << Absent << false << false;
    }

    void readBool()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);

        Ini ini;
        prepare(ini, stored == Absent ? QByteArray("[S]\r\n") : "[S]\r\nk=" + stored + "\r\n", "S");
        QCOMPARE(ini.LeggiChiaveBool("k", fallback), expected);
    }

    void writeTypedKeys()
    {
        Ini ini;
        prepare(ini, Absent, "S");
        // A bool is written as 1 or 0, and each typed write here returns exactly 1.
        QCOMPARE(ini.ScriviChiaveBool("on", true), 1);
        QCOMPARE(ini.ScriviChiaveBool("off", false), 1);
        QCOMPARE(ini.ScriviChiaveInt("neg", -5), 1);
        // Both ends of the 16-bit range are written as plain decimals.
        QCOMPARE(ini.ScriviChiaveInt("low", -32768), 1);
        QCOMPARE(ini.ScriviChiaveInt("high", 32767), 1);
        QCOMPARE(FileBytes::Read(m_path),
                 QByteArray("[S]\r\non=1\r\noff=0\r\nneg=-5\r\nlow=-32768\r\n"
                            "high=32767\r\n"));
        // With no fallback given, the stored values must still read back.
        QCOMPARE(ini.LeggiChiaveBool("on"), true);
        QCOMPARE(ini.LeggiChiaveInt("low"), int16_t(-32768));
    }

    void writeDateTime()
    {
        Ini ini;
        prepare(ini, Absent, "S");
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 0, 9));
        // Six keys are written, named by the prefix plus Year, Month, Day, Hour, Minute and
        // Second, as numbers without leading zeros.
        ini.ScriviDateTime(when, "Last");
        QCOMPARE(FileBytes::Read(m_path),
                 QByteArray("[S]\r\nLastYear=2024\r\nLastMonth=3\r\nLastDay=5\r\nLastHour=7\r\n"
                            "LastMinute=0\r\nLastSecond=9\r\n"));
        // Reading them back gives the same moment.
        QCOMPARE(ini.LeggiDateTime("Last"), when);

        // An invalid QDateTime writes nothing, so even its first key is absent.
        ini.ScriviDateTime(QDateTime(), "None");
        QCOMPARE(ini.LeggiChiave("NoneYear", "missing"), QString("missing"));
    }

    void readDateTime_data()
    {
        QTest::addColumn<QStringList>("keys"); // Year, Month, Day, Hour, Minute, Second
        QTest::addColumn<QDateTime>("expected");

        const auto at = [](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
        };
        QTest::newRow("as stored")
            << QStringList{"2023", "6", "15", "10", "20", "30"} << at(2023, 6, 15, 10, 20, 30);
        // Parts out of range carry into the next larger part: month 13 of 2023 becomes month 1 of
        // 2024.
        QTest::newRow("month 13 is January next year")
            << QStringList{"2023", "13", "15", "10", "20", "30"} << at(2024, 1, 15, 10, 20, 30);
        // Month 0 of 2023 borrows a year and becomes December 2022.
        QTest::newRow("month 0 is December the year before")
            << QStringList{"2023", "0", "1", "0", "0", "0"} << at(2022, 12, 1, 0, 0, 0);
        // Day 0 of March 2024 is the last day of February, the 29th in that leap year.
        QTest::newRow("day 0 is the last of the month before")
            << QStringList{"2024", "3", "0", "0", "0", "0"} << at(2024, 2, 29, 0, 0, 0);
        // January 32 carries into February 1.
        QTest::newRow("day 32 of January")
            << QStringList{"2023", "1", "32", "0", "0", "0"} << at(2023, 2, 1, 0, 0, 0);
        // A two-digit year 29 is read as 2029, and 30 as 1930.
        QTest::newRow("two-digit year 29")
            << QStringList{"29", "1", "1", "0", "0", "0"} << at(2029, 1, 1, 0, 0, 0);
        QTest::newRow("two-digit year 30")
            << QStringList{"30", "1", "1", "0", "0", "0"} << at(1930, 1, 1, 0, 0, 0);
        // The century is settled before the carry: 99 becomes 1999, and month 13 then carries it
        // into 2000.
        QTest::newRow("year 99, month 13")
            << QStringList{"99", "13", "1", "0", "0", "0"} << at(2000, 1, 1, 0, 0, 0);
        // Fractions carry downward: in the Italian locale, 1,5 hours is 1 hour and 30 minutes.
        QTest::newRow("hour one and a half")
            << QStringList{"2023", "6", "15", "1,5", "0", "12"} << at(2023, 6, 15, 1, 30, 12);
        // 90 minutes after 1:00 is 2:30.
        QTest::newRow("minute 90")
            << QStringList{"2023", "6", "15", "1", "90", "0"} << at(2023, 6, 15, 2, 30, 0);
        // Hour 25 on the last day of the year is 1:00 on the next day, crossing into the new year.
        QTest::newRow("hour 25 is the next day")
            << QStringList{"2023", "12", "31", "25", "0", "0"} << at(2024, 1, 1, 1, 0, 0);
        // Second 60 after 0:59 is 1:00:00.
        QTest::newRow("second 60")
            << QStringList{"2023", "6", "15", "0", "59", "60"} << at(2023, 6, 15, 1, 0, 0);
        // A negative hour borrows from the day: hour -1 on the 15th is 23:00 on the 14th.
        QTest::newRow("hour -1 is the day before")
            << QStringList{"2023", "6", "15", "-1", "0", "0"} << at(2023, 6, 14, 23, 0, 0);
        // 2,5 seconds round half to even, down to 2.
        QTest::newRow("second rounded to even")
            << QStringList{"2023", "6", "15", "0", "0", "2,5"} << at(2023, 6, 15, 0, 0, 2);
    }

    void readDateTime()
    {
        QFETCH(QStringList, keys);
        QFETCH(QDateTime, expected);

        // Italian is set so that the comma fractions in the rows parse.
        QLocale::setDefault(QLocale(QLocale::Italian));
        Ini ini;
        prepare(ini, Absent, "S");
        const QStringList parts{"Year", "Month", "Day", "Hour", "Minute", "Second"};
        // The parts go in as strings through ScriviChiave, so the read meets exactly the text of
        // each row.
        for (int i = 0; i < parts.size(); ++i)
            QVERIFY(ini.ScriviChiave("Base" + parts.at(i), keys.at(i)) != 0);
        QCOMPARE(ini.LeggiDateTime("Base"), expected);
    }

    // Missing keys take the current time's parts; a part that is no number or out
    // of range gives the current time.
    void readDateTimeNow_data()
    {
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("no keys") << QByteArray("[S]\r\n");
        // With no file, every part is missing and so comes from the current time.
        QTest::newRow("no file") << Absent;
        QTest::newRow("year not a number") << QByteArray("[S]\r\nBaseYear=abc\r\nBaseMonth=1\r\n");
        // Years 10000 and -1 fall outside the accepted range.
        QTest::newRow("year 10000") << QByteArray("[S]\r\nBaseYear=10000\r\n");
        QTest::newRow("year -1") << QByteArray("[S]\r\nBaseYear=-1\r\n");
        // 40000 does not fit 16 bits.
        QTest::newRow("month out of 16 bits") << QByteArray("[S]\r\nBaseMonth=40000\r\n");
        // An empty hour counts as no number, not as zero.
        QTest::newRow("empty hour") << QByteArray("[S]\r\nBaseYear=2001\r\nBaseHour=\r\n");
        // A million hours must also give the current time, not a date pushed far ahead.
        QTest::newRow("hour beyond 32 bits") << QByteArray("[S]\r\nBaseHour=1000000\r\n");
        QTest::newRow("second not a number") << QByteArray("[S]\r\nBaseSecond=x\r\n");
    }

    void readDateTimeNow()
    {
        QFETCH(QByteArray, content);

        Ini ini;
        prepare(ini, content, "S");
        QDateTime before = QDateTime::currentDateTime();
        // The read carries no milliseconds, so the lower bound is cut back to the whole second;
        // otherwise a read in the same second would count as earlier than before.
        before = before.addMSecs(-before.time().msec());
        const QDateTime read = ini.LeggiDateTime("Base");
        const QDateTime after = QDateTime::currentDateTime();
        // On failure, the message shows the value that was read.
        QVERIFY2(read >= before && read <= after, qPrintable(read.toString(Qt::ISODateWithMs)));
        QCOMPARE(read.time().msec(), 0);
    }

    void writeWindowState_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addColumn<QByteArray>("expected");

        // Only the normal state stores placement, in twips: position 10, 20 and size 300 by 200,
        // each times 15, give 150, 300, 4500 and 3000.
        QTest::newRow("normal") << Qt::WindowNoState
                                << QByteArray(
                                       "[W]\r\nWindowState=0\r\nMainLeft=150\r\nMainTop=300\r\n"
                                       "MainWidth=4500\r\nMainHeight=3000\r\n");
        // Minimized and maximized store only their state code, 1 or 2.
        QTest::newRow("minimized") << Qt::WindowMinimized << QByteArray("[W]\r\nWindowState=1\r\n");
        QTest::newRow("maximized") << Qt::WindowMaximized << QByteArray("[W]\r\nWindowState=2\r\n");
    }

    void writeWindowState()
    {
        QFETCH(Qt::WindowState, state);
        QFETCH(QByteArray, expected);

        QWidget form;
        QCOMPARE(form.logicalDpiX(), 96); // 15 twips to the pixel
        form.move(10, 20);
        form.resize(300, 200);
        // The state is set after the placement, and for the minimized and maximized rows the write
        // then leaves the placement out.
        form.setWindowState(state);
        Ini ini;
        prepare(ini, Absent, "W");
        ini.ScriviWindowState(&form);
        QCOMPARE(FileBytes::Read(m_path), expected);
    }

    void readWindowState()
    {
        Ini ini;
        prepare(ini,
                "[W]\r\nWindowState=2\r\nMainLeft=150\r\nMainTop=300\r\nMainWidth=4500\r\n"
                "MainHeight=3000\r\n",
                "W");
        QWidget form;
        // Twips are divided by 15: 150, 300, 4500 and 3000 give position 10, 20 and size 300 by
        // 200, and state 2 maximizes the form.
        ini.LeggiWindowState(&form);
        QCOMPARE(form.pos(), QPoint(10, 20));
        QCOMPARE(form.size(), QSize(300, 200));
        QVERIFY(form.isMaximized());
    }

    void readWindowStateDefaults()
    {
        Ini ini;
        // The section exists but holds no keys, so every default applies.
        prepare(ini, "[W]\r\n", "W");
        QWidget form;
        form.move(50, 60);
        form.resize(300, 200);
        // Without explicit defaults they are zero, so the form moves to 0, 0 and is resized to 0
        // by 0.
        ini.LeggiWindowState(&form);
        QCOMPARE(form.pos(), QPoint(0, 0));
        QCOMPARE(form.size(), QSize(0, 0));
        QCOMPARE(form.windowState(), Qt::WindowNoState);

        // The extra arguments are defaults for state, left, top, width and height. 1 minimizes;
        // 1500/15 = 100 and 3000/15 = 200 place the form; 6000/15 = 400 and 4500.5/15, about
        // 300.03, give 300.
        ini.LeggiWindowState(&form, 1, 1500, 3000, 6000, 4500.5f);
        QCOMPARE(form.pos(), QPoint(100, 200));
        QCOMPARE(form.size(), QSize(400, 300));
        QVERIFY(form.isMinimized());
    }

    // What was applied before a bad value stays; nothing after it is applied.
    void readWindowStateBadValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QPoint>("pos");

        const QByteArray placement =
            "MainLeft=150\r\nMainTop=300\r\nMainWidth=4500\r\nMainHeight=3000\r\n";
        // Placement is read before the state: MainTop=x stops the read, so neither the move to 10,
        // 20 nor WindowState=2 is applied.
        QTest::newRow("bad placement leaves the form and its state")
            << QByteArray("[W]\r\nWindowState=2\r\nMainLeft=150\r\nMainTop=x\r\n") << QPoint(5, 6);
        // A negative width, here -15 twips, is refused the same way.
        QTest::newRow("negative width")
            << QByteArray("[W]\r\nWindowState=2\r\nMainWidth=-15\r\n") << QPoint(5, 6);
        // 1e300 twips cannot become a pixel position, so nothing is applied.
        QTest::newRow("huge place")
            << QByteArray("[W]\r\nWindowState=2\r\nMainLeft=1e300\r\n") << QPoint(5, 6);
        // Placement comes first, so a bad state still leaves the form moved to 10, 20, in the
        // normal state.
        QTest::newRow("bad state leaves the form moved")
            << "[W]\r\nWindowState=abc\r\n" + placement << QPoint(10, 20);
        // Only 0, 1 and 2 are states; 3 is refused.
        QTest::newRow("state out of range")
            << "[W]\r\nWindowState=3\r\n" + placement << QPoint(10, 20);
    }

    void readWindowStateBadValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QPoint, pos);

        Ini ini;
        prepare(ini, content, "W");
        QWidget form;
        form.move(5, 6);
        ini.LeggiWindowState(&form);
        QCOMPARE(form.pos(), pos);
        // No row may apply a state, not even the stored 2.
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }

    // Only a top-level window is a form: anything else is neither read nor written.
    void windowStateNeedsAForm()
    {
        Ini ini;
        prepare(ini, "[W]\r\nWindowState=2\r\n", "W");
        QWidget form;
        // form owns the child and deletes it.
        auto* child = new QWidget(&form);
        child->move(3, 4);
        QObject plain;
        for (QObject* object :
             {static_cast<QObject*>(child), &plain, static_cast<QObject*>(nullptr)}) {
            ini.ScriviWindowState(object);
            ini.LeggiWindowState(object);
        }
        // Nothing was written, so the file keeps its original bytes.
        QCOMPARE(FileBytes::Read(m_path), QByteArray("[W]\r\nWindowState=2\r\n"));
        // Nothing was read into the child either: it is neither moved nor maximized.
        QCOMPARE(child->pos(), QPoint(3, 4));
        QVERIFY(!child->isMaximized());
    }
};

// QTEST_MAIN supplies main and creates the application object that QWidget needs.
QTEST_MAIN(tst_Ini)
#include "tst_ini.moc"
