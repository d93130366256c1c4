#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// The program's texts in the user's language: entries of the string table by
// identifier, and the captions of its windows.
class ProgramTexts {
public:
    // An index of the string table's languages: 0 Italian, 1 English, 2 German, 3 French.
    explicit ProgramTexts(int16_t languageIndex = 0) : m_languageIndex(languageIndex) {}

    int16_t LanguageIndex() const { return m_languageIndex; }
    // Texts looked up from now on follow the new language; captions already
    // shown keep theirs until they are localized again.
    void SetLanguageIndex(int16_t index) { m_languageIndex = index; }

    // Text id of the current language; "" when the table lacks it.
    QString LocalText(int id) const;
    bool HasLocalText(int id) const;
    // Text id of block 0 (Italian) without the language offset: the number of
    // languages and their names.
    static QString BlockZeroText(int id);

    // Replaces every caption of the window (itself, its controls and menu items)
    // that reads as a 16-bit whole number by that text of the language. The number
    // is remembered, so that a second call after a change of language puts that
    // language's texts in place.
    void LocalizeForm(QWidget* window) const;

private:
    int16_t m_languageIndex;
};
