#pragma once

#include "utility/KsExport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

// Keys of a Windows-style INI file (Windows-1252 text, CRLF line ends; UTF-8, with
// its byte-order mark, where the file already is or a text needs it). Every call
// goes to the file at once; the object holds only the file name and the section.
// Each write replaces the file as a whole (see FileSave).
class KSUTILITY_EXPORT Ini : public QObject {
    Q_OBJECT
public:
    Ini() = default;

    QString File() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }
    QString Sezione() const { return m_section; }
    void setSezione(const QString& section) { m_section = section; }

    // Non-zero on success, 0 on failure.
    int32_t ScriviChiave(const QString& chiave, const QString& valore);
    QString LeggiChiave(const QString& chiave, const QString& valoreDefault = QString());
    void ScriviDateTime(const QDateTime& Data, const QString& baseKey);
    QDateTime LeggiDateTime(const QString& baseKey);
    bool LeggiChiaveBool(const QString& chiave, bool valoreDefault = false);
    int16_t LeggiChiaveInt(const QString& chiave, int16_t valoreDefault = 0);
    int32_t ScriviChiaveBool(const QString& chiave, bool valore);
    int32_t ScriviChiaveInt(const QString& chiave, int16_t valore);
    // A window's placement (with the library's forms).
    void LeggiWindowState(QObject* frm, int16_t ws = 0, float left = 0, float top = 0,
                          float Width = 0, float Height = 0);
    void ScriviWindowState(QObject* frm);

    struct Key {
        QString section;
        QString name;
        QString value;
    };
    // Writes the keys, each as ScriviChiave would, in one replacement of the file:
    // all of them or, when one cannot be stored, none. While the file does not exist,
    // the content of startFrom (a preset), when given, is the starting point.
    // Non-zero on success, 0 on failure.
    int32_t WriteKeys(const QList<Key>& keys, const QString& startFrom = QString());

private:
    QString m_file;
    QString m_section;
};
