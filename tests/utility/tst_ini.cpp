#include "utility/Ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray Absent = QByteArrayLiteral("<absent>");

// All the bytes of a literal, zero bytes included.
template <qsizetype N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

} // namespace

class TestIni : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // An Ini on a fresh file holding content (no file for Absent).
    void prepare(Ini& ini, const QByteArray& content, const QString& section)
    {
        m_path = m_dir.filePath(QString::number(++m_count) + ".ini");
        if (content != Absent)
            writeBytes(m_path, content);
        ini.setFile(m_path);
        ini.setSezione(section);
    }
    int m_count = 0;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");

        const QByteArray file = "[SETTINGS]\r\nLanguage=2\r\nEmpty=\r\n[OTHER]\r\nComPort=4\r\n";
        QTest::newRow("present") << file << "SETTINGS" << "Language" << "x" << "2";
        QTest::newRow("missing file") << Absent << "SETTINGS" << "Language" << "x" << "x";
        QTest::newRow("missing section") << file << "NONE" << "Language" << "x" << "x";
        QTest::newRow("missing key") << file << "SETTINGS" << "ComPort" << "x" << "x";
        QTest::newRow("empty value is not the default")
            << file << "SETTINGS" << "Empty" << "x" << "";
        QTest::newRow("section and key in any case")
            << file << "settings" << "LANGUAGE" << "x" << "2";
        QTest::newRow("blanks around section, key and value")
            << QByteArray("  [ GENERALE ]  \r\n\t Descrizione \t=   two words  \r\n")
            << "GENERALE" << "descrizione" << "" << "two words";
        QTest::newRow("double quotes removed")
            << QByteArray("[S]\r\nk=\" padded \"\r\n") << "S" << "k" << "" << " padded ";
        QTest::newRow("single quotes removed")
            << QByteArray("[S]\r\nk='x'\r\n") << "S" << "k" << "" << "x";
        QTest::newRow("only one pair removed")
            << QByteArray("[S]\r\nk=\"\"x\"\"\r\n") << "S" << "k" << "" << "\"x\"";
        QTest::newRow("mixed quotes kept")
            << QByteArray("[S]\r\nk=\"x'\r\n") << "S" << "k" << "" << "\"x'";
        QTest::newRow("lone quote kept")
            << QByteArray("[S]\r\nk=\"\r\n") << "S" << "k" << "" << "\"";
        QTest::newRow("empty quotes") << QByteArray("[S]\r\nk=''\r\n") << "S" << "k" << "d" << "";
        QTest::newRow("value of 300 cut to 254")
            << QByteArray("[S]\r\nk=" + QByteArray(300, 'v') + "\r\n") << "S" << "k" << ""
            << QString(254, u'v');
        QTest::newRow("quotes removed before cutting")
            << QByteArray("[S]\r\nk=\"" + QByteArray(300, 'v') + "\"\r\n") << "S" << "k" << ""
            << QString(254, u'v');
        QTest::newRow("default of 300 cut to 254")
            << file << "SETTINGS" << "nothing" << QString(300, u'd') << QString(254, u'd');
        QTest::newRow("Windows-1252 text")
            << QByteArray("[Gr\xF6\xDF" "e]\r\nk=pi\xF9 \x80\r\n") << "Größe" << "K" << ""
            << "più €";
        QTest::newRow("Windows-1252 names in any case")
            << QByteArray("[GR\xD6\xDF" "E]\r\n\xC0=1\r\n") << "größe" << "à" << "" << "1";
        QTest::newRow("LF line ends")
            << QByteArray("[A]\nx=1\n[B]\ny=2") << "B" << "y" << "" << "2";
        QTest::newRow("first section of a name")
            << QByteArray("[A]\r\nx=1\r\n[A]\r\nx=2\r\ny=3\r\n") << "A" << "x" << "" << "1";
        QTest::newRow("key of a later section of the same name")
            << QByteArray("[A]\r\nx=1\r\n[A]\r\ny=3\r\n") << "A" << "y" << "d" << "d";
        QTest::newRow("key only in another section")
            << file << "OTHER" << "Language" << "d" << "d";
        QTest::newRow("key before any section")
            << QByteArray("k=1\r\n[S]\r\n") << "S" << "k" << "d" << "d";
        QTest::newRow("comment is no key")
            << QByteArray("[S]\r\n;k=1\r\n") << "S" << ";k" << "d" << "d";
        QTest::newRow("first equals sign ends the key")
            << QByteArray("[S]\r\nk=a=b\r\n") << "S" << "k" << "" << "a=b";
        QTest::newRow("text after the header")
            << QByteArray("[S] ; note\r\nk=1\r\n") << "S" << "k" << "" << "1";
        QTest::newRow("key without equals sign")
            << QByteArray("[S]\r\nk\r\nj=1\r\n") << "S" << "k" << "d" << "d";
        QTest::newRow("line after a key without equals sign")
            << QByteArray("[S]\r\nk\r\nj=1\r\n") << "S" << "j" << "d" << "1";
        QTest::newRow("header without bracket opens no section")
            << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n") << "B" << "y" << "d" << "d";
        QTest::newRow("keys after a header without bracket stay in the section before")
            << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n") << "A" << "y" << "d" << "2";
        QTest::newRow("binary bytes around the key")
            << bytes("\x00\xFF\x01garbage\r\n[S]\r\n\x00\x1A\x7F\r\nk=ok\r\n\xFE\xFF")
            << "S" << "k" << "" << "ok";
        QTest::newRow("garbage only") << bytes("\xFF\xFE\x00\x01 =[ ]]") << "S" << "k"
                                      << "d" << "d";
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
        QCOMPARE(ini.LeggiChiave(key, fallback), expected);
    }

    void writeKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("new file") << Absent << "SETTINGS" << "Language" << "1"
                                  << QByteArray("[SETTINGS]\r\nLanguage=1\r\n");
        QTest::newRow("empty file") << QByteArray() << "S" << "k" << "" << QByteArray("[S]\r\nk=\r\n");
        QTest::newRow("existing key replaced where it stands")
            << QByteArray("[S]\r\na=1\r\nk=old\r\nb=2\r\n") << "S" << "k" << "new"
            << QByteArray("[S]\r\na=1\r\nk=new\r\nb=2\r\n");
        QTest::newRow("key keeps its spelling, other lines their bytes")
            << QByteArray("[s]\r\n  Key = old \r\n ; note  \r\n\r\n") << "S" << "KEY" << "v"
            << QByteArray("[s]\r\nKey=v\r\n ; note  \r\n\r\n");
        QTest::newRow("new key after the section's last line")
            << QByteArray("[A]\r\nx=1\r\n;end of A\r\n\r\n[B]\r\ny=2\r\n") << "a" << "z" << "3"
            << QByteArray("[A]\r\nx=1\r\n;end of A\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new key in an empty section")
            << QByteArray("[A]\r\n[B]\r\n") << "A" << "k" << "1"
            << QByteArray("[A]\r\nk=1\r\n[B]\r\n");
        QTest::newRow("new section at the end")
            << QByteArray("[A]\r\nx=1\r\n\r\n") << "B" << "y" << "2"
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("last line without line end, new key")
            << QByteArray("[A]\r\nx=1") << "A" << "y" << "2"
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("last line without line end, new section")
            << QByteArray("[A]\r\nx=1") << "B" << "y" << "2"
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        QTest::newRow("last line without line end, replaced")
            << QByteArray("[A]\r\nx=1") << "A" << "x" << "2" << QByteArray("[A]\r\nx=2");
        QTest::newRow("LF file: replaced line keeps LF")
            << QByteArray("[A]\nx=1\ny=2\n") << "A" << "x" << "9"
            << QByteArray("[A]\nx=9\ny=2\n");
        QTest::newRow("LF file: new key in CRLF")
            << QByteArray("[A]\nx=1\n") << "A" << "y" << "2"
            << QByteArray("[A]\nx=1\ny=2\r\n");
        QTest::newRow("first section of a name")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=1\r\n") << "A" << "y" << "2"
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n[B]\r\n[A]\r\ny=1\r\n");
        QTest::newRow("Windows-1252 text")
            << Absent << "Größe" << "più" << "€ àé"
            << QByteArray("[Gr\xF6\xDF" "e]\r\npi\xF9=\x80 \xE0\xE9\r\n");
        QTest::newRow("character outside the code page")
            << Absent << "S" << "k" << "a✓b" << QByteArray("[S]\r\nk=a?b\r\n");
        QTest::newRow("blanks around section and key dropped, value kept")
            << Absent << " S " << " k " << " v " << QByteArray("[S]\r\nk= v \r\n");
        QTest::newRow("garbage, binary bytes and broken lines kept")
            << bytes("\xFF\x00junk\r\n[A\r\nno equals\r\n[A]\r\nk=1\r\n\x01\x02\r\n")
            << "A" << "k" << "2"
            << bytes("\xFF\x00junk\r\n[A\r\nno equals\r\n[A]\r\nk=2\r\n\x01\x02\r\n");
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
        QVERIFY(ini.ScriviChiave(key, value) != 0);
        QCOMPARE(readBytes(m_path), expected);
    }

    void writtenKeysReadBack()
    {
        Ini ini;
        prepare(ini, Absent, "SETTINGS");
        const QStringList values{"1", "2", "più Größe", "", "  ", "C:\\Tarnix"};
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(ini.ScriviChiave("k" + QString::number(i), values.at(i)) != 0);
        ini.setSezione("OTHER");
        QVERIFY(ini.ScriviChiave("k0", "other") != 0);
        ini.setSezione("settings");
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(ini.LeggiChiave("K" + QString::number(i), "d"), values.at(i).trimmed());
        QCOMPARE(readBytes(m_path),
                 QByteArray("[SETTINGS]\r\nk0=1\r\nk1=2\r\nk2=pi\xF9 Gr\xF6\xDF" "e\r\nk3=\r\n"
                            "k4=  \r\nk5=C:\\Tarnix\r\n[OTHER]\r\nk0=other\r\n"));
    }

    // What would not read back as written is refused and leaves the file alone.
    void writeRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        QTest::newRow("empty key") << "S" << "" << "v";
        QTest::newRow("blank key") << "S" << "  " << "v";
        QTest::newRow("equals sign in the key") << "S" << "a=b" << "v";
        QTest::newRow("key like a header") << "S" << "[k" << "v";
        QTest::newRow("key like a comment") << "S" << ";k" << "v";
        QTest::newRow("line break in the value") << "S" << "k" << "a\r\n[X]\r\nb=c";
        QTest::newRow("LF in the value") << "S" << "k" << "a\nb";
        QTest::newRow("CR in the key") << "S" << "k\r" << "v";
        QTest::newRow("line break in the section") << "S\n[T]" << "k" << "v";
    }

    void writeRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);

        const QByteArray content = "[S]\r\nk=1\r\n";
        Ini ini;
        prepare(ini, content, section);
        QCOMPARE(ini.ScriviChiave(key, value), 0);
        QCOMPARE(readBytes(m_path), content);
    }

    // Paths no write can go to: the write reports 0, creates nothing and reads give
    // the default.
    void unwritablePath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("mustNotExist");

        QTest::newRow("missing folder") << "missing/project.tnx" << "missing";
        QTest::newRow("parent is a file") << "plain.txt/project.tnx" << "";
        QTest::newRow("a folder stands where the file should") << "folder" << "";
        QTest::newRow("no file name") << "" << "";
    }

    void unwritablePath()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, mustNotExist);

        QTemporaryDir dir;
        writeBytes(dir.filePath("plain.txt"), "[S]\r\nk=1\r\n");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

        Ini ini;
        ini.setFile(relativePath.isEmpty() ? QString() : dir.filePath(relativePath));
        ini.setSezione("S");
        QCOMPARE(ini.ScriviChiave("k", "2"), 0);
        QCOMPARE(ini.LeggiChiave("k", "d"), QString("d"));

        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(readBytes(dir.filePath("plain.txt")), QByteArray("[S]\r\nk=1\r\n"));
        QVERIFY(QDir(dir.filePath("folder")).isEmpty());
        if (!mustNotExist.isEmpty())
            QVERIFY(!QFileInfo::exists(dir.filePath(mustNotExist)));
    }

    void readOnlyFileUnchanged()
    {
        if (geteuid() == 0)
            QSKIP("root writes read-only files");
        Ini ini;
        prepare(ini, "[S]\r\nk=1\r\n", "S");
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
        QCOMPARE(ini.ScriviChiave("k", "2"), 0);
        QCOMPARE(readBytes(m_path), QByteArray("[S]\r\nk=1\r\n"));
    }

    // A write replaces the file as a whole: whoever still has the old file open
    // reads it complete, and no temporary file stays behind.
    void writeReplacesTheFile()
    {
        Ini ini;
        prepare(ini, "[S]\r\nk=1\r\n", "S");
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(ini.ScriviChiave("k", "2") != 0);
        QCOMPARE(old.readAll(), QByteArray("[S]\r\nk=1\r\n"));
        QCOMPARE(readBytes(m_path), QByteArray("[S]\r\nk=2\r\n"));
        const QFileInfo info(m_path);
        QCOMPARE(QDir(info.path()).entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden),
                 QStringList{info.fileName()});
    }

    // A 10 MB line neither stops reads nor loses keys on writes.
    void hugeLine()
    {
        const QByteArray huge(10 * 1024 * 1024, 'x');
        const QByteArray content = "[A]\r\nbefore=1\r\nbig=" + huge + "\r\n" + huge + "\r\nafter=2\r\n";
        Ini ini;
        prepare(ini, content, "A");
        QCOMPARE(ini.LeggiChiave("big"), QString(254, u'x'));
        QCOMPARE(ini.LeggiChiave("after"), QString("2"));
        QVERIFY(ini.ScriviChiave("after", "3") != 0);
        QVERIFY(ini.ScriviChiave("new", "4") != 0);
        QCOMPARE(readBytes(m_path),
                 "[A]\r\nbefore=1\r\nbig=" + huge + "\r\n" + huge + "\r\nafter=3\r\nnew=4\r\n");
    }
};

QTEST_MAIN(TestIni)
#include "tst_ini.moc"
