/*
 * Looks up string-table texts for the current language and puts them on a window's captions. Each
 * language's texts sit in a block of the table, so a lookup adds BlockSize times the language
 * index to the identifier. LocalizeForm walks a window and its children and replaces each numeric
 * caption with that text. It keeps the identifier on the control, so a later call in another
 * language can replace the text again.
 */
#include "app/ProgramTexts.h"

#include "program/StringTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <optional>

QString ProgramTexts::LocalText(int id) const
{
    QString text;
    // Example: id 55 with language index 2 looks up 55 + 2 × BlockSize. Lookup's result is ignored
    // here; HasLocalText is the call that reports whether the entry exists.
    StringTable::Lookup(id + StringTable::BlockSize * m_languageIndex, &text);
    return text;
}

bool ProgramTexts::HasLocalText(int id) const
{
    QString text;
    return StringTable::Lookup(id + StringTable::BlockSize * m_languageIndex, &text);
}

QString ProgramTexts::BlockZeroText(int id)
{
    QString text;
    StringTable::Lookup(id, &text);
    return text;
}

namespace {

// The caption's text identifier when it reads as a whole number of 16 bits.
std::optional<int> captionId(const QString& caption)
{
    bool ok = false;
    // toShort accepts only a whole number within 16 bits, so a caption such as "70000" or "Open"
    // gives no identifier and the control is left alone.
    const short id = caption.toShort(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// The caption's identifier is kept on the control, so that a later language
// takes its own text of it.
const char* const CaptionIdProperty = "captionId";

template <typename Get, typename Set>
void localizeCaption(const ProgramTexts& texts, QObject* control, Get get, Set set)
{
    const QVariant kept = control->property(CaptionIdProperty);
    // An identifier already kept on the control wins over its caption, because after a first
    // localization the caption holds text rather than the number.
    const auto id = kept.isValid() ? std::optional<int>(kept.toInt()) : captionId(get());
    // The property is set only when the language has the text. A numeric caption without an entry
    // keeps its number and gets no property, so it is looked up again from its caption next time.
    if (id && texts.HasLocalText(*id)) {
        control->setProperty(CaptionIdProperty, *id);
        set(texts.LocalText(*id));
    }
}

} // namespace

void ProgramTexts::LocalizeForm(QWidget* window) const
{
    localizeCaption(
        *this, window, [&] { return window->windowTitle(); },
        [&](const QString& t) { window->setWindowTitle(t); });
    // A menu's own action carries the menu's caption: the menu is localized once.
    for (QObject* control : window->findChildren<QObject*>()) {
        if (auto* menu = qobject_cast<QMenu*>(control))
            localizeCaption(
                *this, menu, [&] { return menu->title(); },
                [&](const QString& t) { menu->setTitle(t); });
        else if (auto* action = qobject_cast<QAction*>(control); action && !action->menu())
            localizeCaption(
                *this, action, [&] { return action->text(); },
                [&](const QString& t) { action->setText(t); });
        else if (auto* label = qobject_cast<QLabel*>(control))
            localizeCaption(
                *this, label, [&] { return label->text(); },
                [&](const QString& t) { label->setText(t); });
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            localizeCaption(
                *this, button, [&] { return button->text(); },
                [&](const QString& t) { button->setText(t); });
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            localizeCaption(
                *this, group, [&] { return group->title(); },
                [&](const QString& t) { group->setTitle(t); });
    }
}
