#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The full parameter set of one R570UNI2 module. Member names are the project
// file's keys (sections GENERALE, INGRESSO, USCITA, ALLARME); the last four
// values come from the module only and are never saved. List fields hold the
// index of the entry in the editor's choice tables. Initial values are those of
// a new configuration.
struct ModuleConfiguration {
    // GENERALE
    QString NomeModulo = QStringLiteral("R570UNI2");
    QString Descrizione;

    // INGRESSO
    int TipoIngresso = 0;                 // input-type table, 0 = Volt
    double MinimoIN = -20.0;              // input unit
    double MassimoIN = 20.0;              // input unit
    int Fili3o4 = 1;                      // key "3o4_fili": 0 = no wire choice, 1 = 3, 2 = 4 wires
    int Reiezione = 0;                    // 0 = 50 Hz, 1 = 60 Hz
    int ReiezioneAbilitata = 1;           // 1 = mains rejection on
    int Risoluzione = 3;                  // 0..3 = 12, 14, 15, 16 bit
    QString R25 = QStringLiteral("n/a");  // ohm, 1000..25000 for NTC, else "n/a"
    QString ParB = QStringLiteral("n/a"); // 1000..6000 for NTC, else "n/a"

    // USCITA
    int ModoUscita = 0;       // 0 = Volt, 1 = mA
    double FS_OUT = 10.5;     // output unit
    double IS_OUT = 0.0;      // output unit
    double MinimoOUT = 0.0;   // output unit
    double MassimoOUT = 10.5; // output unit
    double ValoreFAULT = 0.0; // output unit
    int FiltroUscita = 0;     // filter table, 0 = excluded
    int Linearizzazione = 0;  // 1 = square-root extraction on

    // ALLARME
    double SogliaAllarme = 0.0;   // trip value, input unit
    double IsteresiAllarme = 0.0; // release value, input unit
    int ScattoAllarme = 0;        // seconds, 0..255
    int RientroAllarme = 0;       // seconds, 0..255
    int TipoAllarme1 = 0;         // 0 = low alarm, 1 = high alarm
    int TipoAllarme2 = 0;         // 0 = not latched, 1 = latched

    // Module values, not in the project file.
    int AzioneFAULT = 0;           // 0 = relay OFF, 1 = relay ON
    QString VersFirmware;          // "<firmware number>.00", empty until a download
    int StatoDipSwitch = 0;        // 12-bit mask, bit i = switch i, 1 = ON
    std::optional<int16_t> Offset; // output offset as read, none until a download
};
