#pragma once

#include <cstdint>

// Enumerations and records shared by the library's public classes. The
// enumerations are 32-bit values, as in the library's interface: a caller may pass
// any such value, and the library must handle one outside the list rather than
// the compiler assume it cannot happen.

enum TipoArrotondamento : int32_t { Difetto = 0, Matematico = 1, Eccesso = 2 };

enum NetResourceTypes : int32_t {
    Generic = 0,
    Domain = 1,
    Server = 2,
    share = 3,
    File = 4,
    Group = 5,
    Network = 6,
    Root = 7,
    ShareAdmin = 8,
    Directory = 9,
    Tree = 10,
    NDSContainer = 11,
    Printer = 255
};

enum EventiMouseEnum : int32_t {
    ST_MOUSEMOVE = 512,
    ST_LBUTTONDOWN = 513,
    ST_LBUTTONUP = 514,
    ST_LBUTTONDBLCLK = 515,
    ST_RBUTTONDOWN = 516,
    ST_RBUTTONUP = 517,
    ST_RBUTTONDBLCLK = 518,
    ST_MBUTTONDOWN = 519,
    ST_MBUTTONUP = 520,
    ST_MBUTTONDBLCLK = 521
};

// Periods in seconds.
enum PeriodoTimer : int32_t {
    Secondi_1 = 1,
    Secondi_2 = 2,
    Secondi_3 = 3,
    Secondi_4 = 4,
    Secondi_5 = 5,
    Secondi_6 = 6,
    Secondi_10 = 10,
    Secondi_12 = 12,
    Secondi_15 = 15,
    Secondi_20 = 20,
    Secondi_30 = 30,
    Secondi_60 = 60,
    Minuti_1 = 60,
    Minuti_2 = 120,
    Minuti_3 = 180,
    Minuti_4 = 240,
    Minuti_5 = 300,
    Minuti_6 = 360,
    Minuti_10 = 600,
    Minuti_12 = 720,
    Minuti_15 = 900,
    Minuti_20 = 1200,
    Minuti_30 = 1800,
    Minuti_60 = 3600
};

enum EnumLingue : int32_t { Italiano = 0, English = 1, Deutsch = 2, Francais = 3 };
constexpr int LibraryLanguageCount = 4;

enum SetCaratteri : int32_t {
    AlfanumericiSenzaSpazio = 0,
    AlfanumericiConSpazio = 1,
    NumeriReali = 2,
    TuttiCaratteri = 3
};

struct SYSTEMTIME {
    int16_t anno = 0;
    int16_t mese = 0;
    int16_t GiornoSettimana = 0;
    int16_t Giorno = 0;
    int16_t Ore = 0;
    int16_t Minuti = 0;
    int16_t Secondi = 0;
    int16_t Millisecondi = 0;
};
