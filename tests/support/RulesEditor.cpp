/*
 * Builds one rules editor on a program side owned by the test, with a session on a line without a
 * module, then drives its line edits with simulated keys. type, leave and enter build on one
 * another, and enterAll runs enter over a list, stopping at the first failed check.
 */
#include "support/RulesEditor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

RulesEditor::RulesEditor(const QLocale& locale, int language) : m_side(language)
{
    // The default locale is set before the editor is made, so the editor and Localised both use
    // it.
    QLocale::setDefault(locale);
    m_editor = std::make_unique<ctlR570_2>(m_side.host);
    m_editor->SetSession(&m_session);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    m_editor->Init();
}

RulesEditor::~RulesEditor()
{
    // The editor goes first, before the session and program side it was handed.
    m_editor.reset();
}

void RulesEditor::type(QLineEdit* box, const QString& text) const
{
    box->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);
    box->selectAll();
    QTest::keyClicks(box, text);
}

bool RulesEditor::leave(QLineEdit* box) const
{
    QTest::keyClick(box, Qt::Key_Tab);
    return QApplication::focusWidget() != box;
}

void RulesEditor::enter(QLineEdit* box, const char* text) const
{
    type(box, Localised(text));
    QVERIFY2(leave(box), qPrintable(box->objectName() + " kept the focus"));
}

void RulesEditor::enterAll(const QStringList& steps) const
{
    for (const QString& step : steps) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // The text is everything after the first '=', so "a=1=2" types "1=2" into box a.
        enter(box(name), qPrintable(step.section(QLatin1Char('='), 1)));
        if (QTest::currentTestFailed())
            return;
    }
}

QLineEdit* RulesEditor::box(const QString& name) const
{
    auto* found = m_editor->findChild<QLineEdit*>(name);
    // A missing box ends the whole test run, since qFatal aborts.
    if (!found)
        qFatal("no box %s", qPrintable(name));
    return found;
}

const char* LocaleTag(const QLocale& locale)
{
    return locale.language() == QLocale::Italian ? "it" : "en";
}

QColor CaptionColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

QString Localised(const char* text)
{
    // For example, "1.5" becomes "1,5" under the Italian locale and stays "1.5" under the English
    // one.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}
