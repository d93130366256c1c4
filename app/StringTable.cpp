/*
 * Holds the program's texts as rows of one identifier and one string per language, and maps an
 * entry number to one of them. The entry encodes both parts: entry / BlockSize picks the language
 * column and entry % BlockSize the row identifier. Lookup finds the row by binary search, so the
 * table has to stay sorted by identifier.
 */
#include "app/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// The text array is indexed by the block number that Lookup computes, so its column order sets
// which language each block means.
struct Row {
    int id;
    const char* text[StringTable::LanguageCount]; // Italian, English, German, French
};

// Sorted by identifier.
const Row rows[] = {
    {0, {"4", "4", "4", "4"}},
    {1, {"Italiano", "Italian", "Italienisch", "Italien"}},
    {2, {"English", "English", "Englisch", "Anglais"}},
    {3, {"Deutsch", "German", "Deutsch", "Allemand"}},
    {4, {"Français", "French", "Französisch", "Français"}},
    {54, {"SenzaNome.tnx", "Untitled.tnx", "Unbenannte.tnx", "Sans titre.tnx"}},
    {55,
     {"Salvare prima di chiudere il progetto?", "Save before close this project?",
      "Sichern des Projektes vor dem Schliessen?", "Sauvegarder avant de fermer le projet?"}},
    {61,
     {"Errore nella lettura delle impostazioni.", "Error reading settings.",
      "Fehler beim Lesen der Einstellungen.", "Erreur de lecture des reglages."}},
    {62,
     {"Errore nel salvataggio delle impostazioni.", "Error writing settings.",
      "Fehler beim Schreiben der Einstellungen.", "Erreur de sauvetage des reglages."}},
    {100, {"&File", "&File", "&File", "&Ficher"}},
    {101, {"&Nuovo", "&New", "&Neu", "&Nouveau"}},
    {102, {"&Apri...", "&Open...", "&Öffnen...", "&Ouvrir..."}},
    {103, {"&Salva", "&Save", "&Speichern", "&Sauvegarder"}},
    {104,
     {"&Salva con &Nome...", "Save &as...", "&Speichern unter...",
      "&Sauvegarder lo projet sous..."}},
    {105,
     {"&Imposta stampante...", "Prin&ter Setup...", "&Drucher einrichten...",
      "&Configuration impression..."}},
    {106, {"S&tampa", "&Print", "D&ruchen", "&Impression"}},
    {107, {"&Esci", "&Exit", "&Ende", "&Sortie"}},
    {200, {"&Opzioni", "&Options", "&Optionen", "&Options"}},
    {201, {"&Impostazioni...", "&Settings...", "&Einstellungen...", "&Reglages..."}},
    {202, {"Visualizza Logger", "Show Logger", "Logger anzeigen", "Afficher Logger"}},
    {300, {"&Strumenti", "&Tools", "&Instrumente", "&Outils"}},
    {301, {"&Carica", "&Upload", "&Upload", "&Chargement vers..."}},
    {302, {"&Scarica", "&Download", "&Download", "&Chargement depuis..."}},
    {400, {"&Aiuto", "&Help", "&Hilfe", "&Aide"}},
    {401, {"&Manuale", "&Online Help", "&Online Hilfe", "&Aide en ligne"}},
    {402, {"&Informazioni...", "&About...", "&Info...", "&Info..."}},
    {503, {"&OK", "&Ok", "&OK", "&OK"}},
    {2101, {"Informazioni su ", "About ", "Info..", "Au sojet de.."}},
    {2102,
     {"&Informazioni di Sistema...", "&System Information...", "&System Information... ",
      "&Informations de Système..."}},
    {2103, {"Versione ", "Version ", "Version ", "Version "}},
};

} // namespace

bool StringTable::Lookup(int entry, QString* text)
{
    // Bounds are checked first, so the block computed below is always a column from 0 to
    // LanguageCount - 1; on false, text is left untouched.
    if (entry < 0 || entry >= BlockSize * LanguageCount)
        return false;
    // For example, entry BlockSize + 101 gives identifier 101 in block 1, the English "&New".
    const int id = entry % BlockSize;
    const int block = entry / BlockSize;
    // lower_bound needs rows in ascending id order; a row out of order could be missed even though
    // it is present.
    const auto it = std::lower_bound(std::begin(rows), std::end(rows), id,
                                     [](const Row& row, int value) { return row.id < value; });
    // An identifier with no row, such as 5, lands on the next larger row (54), hence the equality
    // check.
    if (it == std::end(rows) || it->id != id)
        return false;
    *text = QString::fromUtf8(it->text[block]);
    // The literals are read as UTF-8, so accented texts such as "Français" decode correctly.
    return true;
}
