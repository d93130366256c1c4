#pragma once

#include <QString>

// What Help > manual reached.
enum class ManualOpened { HelpFile, StartPage, Nothing };

// Opens the manual of one language: its help file when the desktop has a viewer
// registered for help files, otherwise the start page of its HTML pages in the
// browser.
class ManualOpener {
public:
    ManualOpener(QString helpFile, QString startPage);

    // The manual files of a language (0 Italian .. 3 French) in the program's
    // folder: <Language>.chm and manual/<code>/index.html.
    static ManualOpener ForLanguage(int languageIndex, const QString& helpFileName);

    ManualOpened Open() const;

    QString HelpFile() const { return m_helpFile; }
    QString StartPage() const { return m_startPage; }

private:
    QString m_helpFile;
    QString m_startPage;
};
