// The editor's project file: the configuration as the boxes hold it, lists as
// their indexes, in four sections.

#include "editor/ctlR570_2.h"

#include "editor/FocusRules.h"
#include "model/NumberFormat.h"
#include "utility/Ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

namespace {

// Stored codes are 1 for checked, 2 for partly checked and 0 otherwise; the check reader in Carica
// maps the same codes back.
QString checkValue(const QCheckBox* box)
{
    return QString::number(box->checkState() == Qt::Checked            ? 1
                           : box->checkState() == Qt::PartiallyChecked ? 2
                                                                       : 0);
}

// A file without any write permission bit is read-only, also for a user (root)
// whom the system would let write it.
bool isReadOnly(const QString& path)
{
    constexpr auto writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A path that does not exist yet is not read-only, so a new file can be saved.
    return QFileInfo::exists(path) && !(QFile::permissions(path) & writable);
}

} // namespace

// Builds the keys a save writes, in file order. A row that names a section starts it, and later
// rows with nullptr stay in it: "Descrizione" belongs to GENERALE and "3o4_fili" to INGRESSO. The
// last field holds the list's visible text for list rows and the stored value otherwise.
QList<ctlR570_2::ProjectEntry> ctlR570_2::ProjectEntries() const
{
    // Each key with the value a save writes and, for a list, the list that shows it.
    struct Row {
        const char* section; // nullptr: same section as the key before
        const char* name;
        QString value;
        const QComboBox* list;
    };
    const auto index = [](const QComboBox* list) { return QString::number(list->currentIndex()); };
    const Row rows[] = {
        {"GENERALE", "NomeModulo", QStringLiteral("R570UNI2"), nullptr},
        {nullptr, "Descrizione", txtDescrizione->text(), nullptr},
        {"INGRESSO", "TipoIngresso", index(cmbTipo), cmbTipo},
        {nullptr, "MinimoIN", txtMinINModulo->text(), nullptr},
        {nullptr, "MassimoIN", txtMaxINModulo->text(), nullptr},
        {nullptr, "3o4_fili", QString::number(WiresCode()), cmbFili},
        {nullptr, "Reiezione", index(cmbReiezione), cmbReiezione},
        {nullptr, "ReiezioneAbilitata", checkValue(chkReiezione), nullptr},
        {nullptr, "Risoluzione", index(cmbRisoluzione), cmbRisoluzione},
        {nullptr, "R25", txtR25->text(), nullptr},
        {nullptr, "ParB", txtParB->text(), nullptr},
        {"USCITA", "ModoUscita", index(cmbModo), cmbModo},
        {nullptr, "FS_OUT", txtMaxRangeOUTModulo->text(), nullptr},
        {nullptr, "IS_OUT", txtMinRangeOUTModulo->text(), nullptr},
        {nullptr, "MinimoOUT", txtMinOUTModulo->text(), nullptr},
        {nullptr, "MassimoOUT", txtMaxOUTModulo->text(), nullptr},
        {nullptr, "ValoreFAULT", txtFault->text(), nullptr},
        {nullptr, "FiltroUscita", index(cmbFiltro), cmbFiltro},
        {nullptr, "Linearizzazione", checkValue(chkLinearizzazione), nullptr},
        {"ALLARME", "SogliaAllarme", txtSoglia->text(), nullptr},
        {nullptr, "IsteresiAllarme", txtIsteresi->text(), nullptr},
        {nullptr, "ScattoAllarme", txtScatto->text(), nullptr},
        {nullptr, "RientroAllarme", txtRientro->text(), nullptr},
        {nullptr, "TipoAllarme1", index(cmbTipoAll1), cmbTipoAll1},
        {nullptr, "TipoAllarme2", index(cmbTipoAll2), cmbTipoAll2},
    };
    // Adding or removing a row breaks the build until this count is changed to match.
    static_assert(std::size(rows) == 25);

    QList<ProjectEntry> entries;
    QString section;
    for (const Row& row : rows) {
        if (row.section)
            section = QString::fromLatin1(row.section);
        entries.append({section, QString::fromLatin1(row.name), row.value,
                        row.list ? row.list->currentText() : row.value});
    }
    return entries;
}

// True when a command may go on: nothing has the focus, the focus is outside this editor, or the
// focused box's rules accept leaving. When they refuse, the focus stays in that box and the result
// is false.
bool ctlR570_2::FinishEdit() const
{
    QWidget* focus = QApplication::focusWidget();
    return !focus || !isAncestorOf(focus) || FocusRules::FinishEdit(focus);
}

bool ctlR570_2::Salva(const QString& path)
{
    const QFileInfo target(path);
    // A directory, a missing folder or a file without write bits is refused before anything is
    // written.
    if (target.isDir() || !target.dir().exists() || isReadOnly(path))
        return false;

    // Every key in one replacement of the file: a failed save leaves the old file
    // as it was.
    QList<Ini::Key> keys;
    for (const ProjectEntry& entry : ProjectEntries())
        keys.append({entry.section, entry.key, entry.value});
    Ini ini;
    ini.setFile(path);
    // Any nonzero result of WriteKeys counts as a successful save.
    return ini.WriteKeys(keys) != 0;
}

// Loads the keys back into the controls section by section. The load returns false at the first
// list index or check code that is out of range, or at a scale, clip or FAULT text that is no
// number; controls set before that point keep their new values. Descrizione is read before any
// section is chosen, so it comes from the section ini is already in.
bool ctlR570_2::Carica(Ini& ini)
{
    const auto text = [&](const char* key, QLineEdit* box) {
        box->setText(ini.LeggiChiave(QString::fromLatin1(key)));
    };
    // Files travel between computers whose decimal separators differ: a number
    // is read with either and shown with the locale's.
    const auto number = [&](const char* key, QLineEdit* box) {
        box->setText(NumberFormat::Localized(ini.LeggiChiave(QString::fromLatin1(key))));
    };
    const auto index = [&](const char* key, QComboBox* list) {
        const auto value = NumberFormat::ReadWhole(ini.LeggiChiave(QString::fromLatin1(key)));
        // With a list of 4 entries, "3" selects the last one, while "4", "-1" or a text that is no
        // whole number fails the load and leaves the list as it was.
        if (!value || *value < 0 || *value >= list->count())
            return false;
        list->setCurrentIndex(int(*value));
        return true;
    };
    const auto check = [&](const char* key, QCheckBox* box) {
        const auto value = NumberFormat::ReadWhole(ini.LeggiChiave(QString::fromLatin1(key)));
        if (!value || *value < 0 || *value > 2)
            return false;
        box->setCheckState(*value == 1   ? Qt::Checked
                           : *value == 2 ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
        return true;
    };

    text("Descrizione", txtDescrizione);

    ini.setSezione(QStringLiteral("INGRESSO"));
    if (!index("TipoIngresso", cmbTipo))
        return false;
    number("MinimoIN", txtMinINModulo);
    number("MassimoIN", txtMaxINModulo);
    // Only the exact text "2" selects the second wire choice; any other value, an empty one
    // included, selects the first.
    cmbFili->setCurrentIndex(ini.LeggiChiave(QStringLiteral("3o4_fili")) == QLatin1String("2") ? 1
                                                                                               : 0);
    if (!index("Reiezione", cmbReiezione) || !check("ReiezioneAbilitata", chkReiezione) ||
        !index("Risoluzione", cmbRisoluzione))
        return false;
    number("R25", txtR25);
    number("ParB", txtParB);

    ini.setSezione(QStringLiteral("USCITA"));
    if (!index("ModoUscita", cmbModo))
        return false;
    number("FS_OUT", txtMaxRangeOUTModulo);
    number("IS_OUT", txtMinRangeOUTModulo);
    number("MinimoOUT", txtMinOUTModulo);
    number("MassimoOUT", txtMaxOUTModulo);
    number("ValoreFAULT", txtFault);
    if (!index("FiltroUscita", cmbFiltro) || !check("Linearizzazione", chkLinearizzazione))
        return false;

    ini.setSezione(QStringLiteral("ALLARME"));
    number("SogliaAllarme", txtSoglia);
    number("IsteresiAllarme", txtIsteresi);
    number("ScattoAllarme", txtScatto);
    number("RientroAllarme", txtRientro);
    if (!index("TipoAllarme1", cmbTipoAll1) || !index("TipoAllarme2", cmbTipoAll2))
        return false;

    // Brings the number copies in line with the loaded texts, the same copies KeepCopy keeps while
    // typing.
    const auto numericCopy = [](const QLineEdit* box, double& copy) {
        const std::optional<double> value = NumberFormat::Read(box->text());
        if (value)
            copy = *value;
        return value.has_value();
    };
    if (!numericCopy(txtMaxINModulo, MassimoIN) || !numericCopy(txtMinINModulo, MinimoIN) ||
        !numericCopy(txtMaxOUTModulo, MassimoOUT) || !numericCopy(txtMinOUTModulo, MinimoOUT) ||
        !numericCopy(txtFault, ValoreFAULT))
        return false;
    // The sections are refreshed only after every key is in, so the input and output rules work on
    // the whole loaded configuration.
    RefreshInputSection(false);
    RefreshOutputSection(false);
    return true;
}
