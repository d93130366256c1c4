/*
 * Holds every user-visible text of the program as one read-only table of rows, each an identifier
 * with one UTF-8 string per language, and answers look-ups by identifier and language. Text takes
 * an identifier and a language index and folds them into one entry number, identifier plus
 * BlockSize times language. Lookup unfolds that number, binary-searches the rows by identifier and
 * decodes the chosen column into a QString. Unknown identifiers, identifiers outside one block and
 * languages outside the table make Lookup return false and Text return an empty string. The table
 * is never written, so calls share no changing state and need no order.
 */
#include "program/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One text in all its languages. The rows must stay in ascending id order, because Lookup finds
// them by binary search. A row placed out of order can make its own id, or other ids, come back as
// not found. Of two rows with one id, only the first is ever returned. Gaps between ids, such as
// from 4 to 51, are allowed and simply answer not found.
struct Row {
    // The identifier callers pass to Text. Lookup recovers it as the remainder of an entry number
    // by BlockSize, so only ids from 0 up to BlockSize minus one can ever be reached. Text rejects
    // any other id before searching.
    int id;
    // Indexed by the language number, which is also the block of the entry number: column 0 is
    // what Text returns for language 0, column 3 for language 3. The strings are UTF-8 and are
    // decoded anew at every look-up. Those holding %1, %2 or %3 are templates whose markers stay
    // in the returned text for the caller to fill. In menu and button captions an & before a
    // letter marks the keyboard mnemonic in Qt, so each column carries its own.
    const char* text[StringTable::LanguageCount]; // Italian, English, German, French
};

// Sorted by identifier. French messages keep a no-break space before "!", "?" and ":".
const Row rows[] = {
    {0, {"4", "4", "4", "4"}},
    {1, {"Italiano", "Italian", "Italienisch", "Italien"}},
    {2, {"English", "English", "Englisch", "Anglais"}},
    {3, {"Deutsch", "German", "Deutsch", "Allemand"}},
    {4, {"Français", "French", "Französisch", "Français"}},
    {51,
     {"Progetto aperto correttamente.", "Project correctly opened.", "Projekt geöffnet.",
      "Projet correctement ouvert."}},
    {52,
     {"Progetto salvato correttamente.", "Project correctly saved.", "Projekt gespeichert.",
      "Projet correctement enregistré."}},
    {53,
     {"Errore nell'apertura del file!", "An error has occurred while opening the file!",
      "Es ist ein Fehler beim Öffnen der Datei aufgetreten!",
      "Une erreur a été détectée à l’ouverture du fichier\u00a0!"}},
    // Stored files and settings may carry these names: they never change.
    {54, {"SenzaNome.tnx", "Untitled.tnx", "Unbenannt.tnx", "Sans titre.tnx"}},
    {55,
     {"Salvare prima di chiudere il progetto?", "Save this project before closing?",
      "Projekt vor dem Schließen speichern?", "Enregistrer le projet avant de le fermer\u00a0?"}},
    {56,
     {"Errore di comunicazione con la porta seriale. Controllare le impostazioni e riprovare.",
      "Communication error with the COM port. Check your settings and retry.",
      "Kommunikationsfehler mit der seriellen Schnittstelle. Einstellungen prüfen und erneut "
      "versuchen.",
      "Erreur de communication avec le port série. Vérifiez les réglages et réessayez."}},
    {60,
     {"Impossibile salvare il file!", "Unable to save the file!",
      "Datei kann nicht gespeichert werden!", "Impossible d'enregistrer le fichier\u00a0!"}},
    {61,
     {"Errore nella lettura delle impostazioni.", "Error reading settings.",
      "Fehler beim Lesen der Einstellungen.", "Erreur de lecture des réglages."}},
    {62,
     {"Errore nel salvataggio delle impostazioni.", "Error writing settings.",
      "Fehler beim Schreiben der Einstellungen.", "Erreur d'enregistrement des réglages."}},
    {63,
     {"Errore nella trasmissione dei parametri.", "Error transmitting parameters.",
      "Fehler bei der Übertragung der Parameter.",
      "Erreur lors de la transmission des paramètres."}},
    {64,
     {"È avvenuto un errore durante la configurazione della stampante!",
      "An error has occurred during printer setup!",
      "Beim Einrichten des Druckers ist ein Fehler aufgetreten!",
      "Une erreur est survenue lors de la configuration de l'imprimante\u00a0!"}},
    {65,
     {"Nessun dispositivo disponibile!", "No device available!", "Kein Drucker verfügbar!",
      "Aucune imprimante disponible\u00a0!"}},
    {66, {"Data/Ora: ", "Date/Time: ", "Datum/Uhrzeit: ", "Date/Heure\u00a0: "}},
    {67,
     {"INFORMAZIONI MODULO", "MODULE INFORMATION", "MODULINFORMATIONEN", "INFORMATIONS MODULE"}},
    {68,
     {"RAPPORTO DI CONFIGURAZIONE MODULO", "MODULE CONFIGURATION SHEET",
      "KONFIGURATIONSBERICHT MODUL", "RAPPORT DE CONFIGURATION MODULE"}},
    {69, {"Nome File: ", "File Name: ", "Dateiname: ", "Nom du fichier\u00a0: "}},
    {70,
     {"Errore durante la stampa del rapporto di configurazione!", "Error printing data sheet!",
      "Fehler beim Drucken des Konfigurationsberichts!",
      "Erreur lors de l'impression du rapport de configuration\u00a0!"}},
    {71, {"SI", "YES", "JA", "OUI"}},
    {72, {"NO", "NO", "NEIN", "NON"}},
    {74,
     {"Continuare con la stampa?", "Continue printing?", "Mit dem Drucken fortfahren?",
      "Continuer l'impression\u00a0?"}},
    {75,
     {"Errore di comunicazione con il modulo!", "Module communication error!",
      "Kommunikationsfehler mit dem Modul!", "Erreur de communication avec le module\u00a0!"}},
    {76,
     {"Ferma la Modalità Test prima di continuare!", "Stop Test Mode before continuing!",
      "Beenden Sie den Testmodus, bevor Sie fortfahren!",
      "Arrêtez le mode test avant de continuer\u00a0!"}},
    {77, {"Misura: ", "Measure: ", "Messung: ", "Mesure\u00a0: "}},
    {78,
     {"ATTENZIONE! La configurazione non verrà utilizzata se i primi 6 DIP SWITCH di SW2 non sono "
      "ad OFF.",
      "WARNING! The configuration will not be used unless the first 6 DIP SWITCHES of SW2 are OFF.",
      "ACHTUNG! Die Konfiguration wird nicht verwendet, wenn die ersten 6 DIP-SCHALTER von SW2 "
      "nicht auf OFF stehen.",
      "ATTENTION\u00a0! La configuration ne sera pas utilisée si les 6 premiers commutateurs DIP "
      "de SW2 ne sont pas sur OFF."}},
    {79,
     {"ATTENZIONE! Differenza tra Valore Massimo e Valore Minimo troppo piccola! Il modulo "
      "potrebbe non funzionare correttamente!",
      "WARNING! Difference between Max and Min Value too small! Module may not work properly!",
      "ACHTUNG! Differenz zwischen Maximalwert und Minimalwert zu klein! Das Modul könnte nicht "
      "korrekt funktionieren!",
      "ATTENTION\u00a0! Différence entre valeur maximale et valeur minimale trop petite\u00a0! Le "
      "module pourrait ne pas fonctionner correctement\u00a0!"}},
    {80, {"ESCLUSO", "EXCLUDED", "AUS", "DÉSACTIVÉ"}},
    {81,
     {"Il file esiste già! Sovrascrivere?", "The file already exists. Overwrite it?",
      "Die Datei existiert bereits. Möchten Sie sie überschreiben?",
      "Le fichier existe déjà. Voulez-vous le remplacer\u00a0?"}},
    // The question under text 78 before an upload.
    {82, {"Continuare?", "Continue?", "Fortfahren?", "Continuer\u00a0?"}},
    // Title of the log window.
    {83, {"Registro eventi", "Event log", "Ereignisprotokoll", "Journal des événements"}},
    // Printer Setup without a printer: what Print does instead.
    {84,
     {"Il comando Stampa scriverà invece il rapporto in un file PDF.",
      "Print will write the report to a PDF file instead.",
      "Drucken schreibt den Bericht stattdessen in eine PDF-Datei.",
      "La commande Imprimer enregistrera plutôt le rapport dans un fichier PDF."}},
    // Not among the module's original texts: a port typed in the settings dialog
    // that names no port, with what the box takes.
    {90,
     {"Porta non valida: scrivere un numero di porta (5 o COM5), il percorso di un dispositivo "
      "(/dev/ttyUSB0) oppure un indirizzo di rete (tcp://HOST:PORTA, modbus-tcp://HOST[:PORTA]).",
      "Invalid port: write a port number (5 or COM5), a device path (/dev/ttyUSB0) or a "
      "network address (tcp://HOST:PORT, modbus-tcp://HOST[:PORT]).",
      "Ungültige Schnittstelle: eine Schnittstellennummer (5 oder COM5), einen Gerätepfad "
      "(/dev/ttyUSB0) oder eine Netzwerkadresse (tcp://HOST:PORT, modbus-tcp://HOST[:PORT]) "
      "eingeben.",
      "Port non valable\u00a0: écrire un numéro de port (5 ou COM5), le chemin d'un "
      "périphérique (/dev/ttyUSB0) ou une adresse réseau (tcp://HÔTE:PORT, "
      "modbus-tcp://HÔTE[:PORT])."}},
    // Not among the module's original texts: an upload that writes nothing because
    // a field does not code, a module left under manual control, a stop sequence
    // that did not end in time, what to check after a failure on the line, the
    // notes of a download and an upload that succeeded.
    {91,
     {"Il valore di \"%1\" non può essere trasmesso: nulla è stato scritto nel modulo.",
      "The value of \"%1\" cannot be sent: nothing has been written to the module.",
      "Der Wert von \"%1\" kann nicht übertragen werden: nichts wurde in das Modul geschrieben.",
      "La valeur de \"%1\" ne peut pas être transmise\u00a0: rien n'a été écrit dans le module."}},
    {92,
     {"L'uscita del modulo potrebbe essere ancora in controllo manuale. Controllare il "
      "collegamento, poi avviare e fermare il test per rilasciarla.",
      "The module's output may still be under manual control. Check the connection, then "
      "start and stop the test to release it.",
      "Der Ausgang des Moduls könnte noch manuell gesteuert sein. Verbindung prüfen, dann den "
      "Test starten und beenden, um ihn freizugeben.",
      "La sortie du module pourrait encore être sous contrôle manuel. Vérifier la connexion, "
      "puis démarrer et arrêter le test pour la libérer."}},
    {93,
     {"il test non si è fermato in tempo.", "the test did not stop in time.",
      "der Test wurde nicht rechtzeitig beendet.", "le test ne s'est pas arrêté à temps."}},
    {94,
     {"Controllare la porta e il suo dispositivo, il cavo e l'adattatore, l'alimentazione del "
      "modulo, e che il modulo sia all'indirizzo 1 a 9600 8N1.",
      "Check the port and its device, the cable and the adapter, the module's power supply, "
      "and that the module is at address 1 at 9600 8N1.",
      "Schnittstelle und ihr Gerät, Kabel und Adapter, die Versorgung des Moduls und Adresse 1 "
      "bei 9600 8N1 prüfen.",
      "Vérifier le port et son périphérique, le câble et l'adaptateur, l'alimentation du "
      "module, et que le module est à l'adresse 1 à 9600 8N1."}},
    {95,
     {"Configurazione letta dal modulo.", "Configuration read from the module.",
      "Konfiguration aus dem Modul gelesen.", "Configuration lue depuis le module."}},
    {96,
     {"Configurazione scritta nel modulo.", "Configuration written to the module.",
      "Konfiguration in das Modul geschrieben.", "Configuration écrite dans le module."}},
    // Help > manual when neither the help file nor its pages could be opened.
    {97,
     {"Il manuale non può essere aperto da qui. Si trova in:\n%1\n%2",
      "The manual cannot be opened from here. You find it in:\n%1\n%2",
      "Das Handbuch kann von hier aus nicht geöffnet werden. Es befindet sich in:\n%1\n%2",
      "Le manuel ne peut pas être ouvert d'ici. Il se trouve dans\u00a0:\n%1\n%2"}},
    // A recent project chosen in the File menu whose file is gone.
    {98,
     {"Il progetto non esiste più ed è stato tolto dall'elenco dei progetti recenti:",
      "The project no longer exists and has been removed from the recent projects:",
      "Das Projekt existiert nicht mehr und wurde aus der Liste der letzten Projekte entfernt:",
      "Le projet n'existe plus et a été retiré de la liste des projets récents\u00a0:"}},
    {99,
     {"Il dispositivo seriale è scomparso: controllare l'adattatore USB.",
      "The serial device went away: check the USB adapter.",
      "Die serielle Schnittstelle ist nicht mehr vorhanden: USB-Adapter prüfen.",
      "Le périphérique série a disparu\u00a0: vérifier l'adaptateur USB."}},
    {100, {"&File", "&File", "&Datei", "&Fichier"}},
    {101, {"&Nuovo", "&New", "&Neu", "&Nouveau"}},
    {102, {"&Apri...", "&Open...", "&Öffnen...", "&Ouvrir..."}},
    {103, {"&Salva", "&Save", "&Speichern", "&Enregistrer"}},
    {104, {"Salva &con Nome...", "Save &as...", "Speichern &unter...", "Enregistrer &sous..."}},
    {105,
     {"&Imposta stampante...", "Prin&ter Setup...", "&Drucker einrichten...",
      "&Configuration de l'imprimante..."}},
    {106, {"S&tampa", "&Print", "D&rucken", "&Imprimer"}},
    {107, {"&Esci", "&Exit", "&Beenden", "&Quitter"}},
    // Not among the module's original texts: File > Compare with project.
    {108,
     {"Confronta con &progetto...", "Co&mpare with project...", "Mit Projekt &vergleichen...",
      "Co&mparer avec un projet..."}},
    // Not among the module's original texts: what Tools > Compare with module
    // finds, and one line a difference (key, project's value, module's value).
    {120,
     {"Il modulo contiene la configurazione del progetto.",
      "The module holds the project's configuration.",
      "Das Modul enthält die Konfiguration des Projekts.",
      "Le module contient la configuration du projet."}},
    {121,
     {"Il modulo non corrisponde al progetto:", "The module differs from the project:",
      "Das Modul weicht vom Projekt ab:", "Le module diffère du projet\u00a0:"}},
    {122,
     {"%1: progetto %2, modulo %3", "%1: project %2, module %3", "%1: Projekt %2, Modul %3",
      "%1\u00a0: projet %2, module %3"}},
    // File > Compare with project: the project in the editor set against a file
    // (%1), and one line a difference (caption, this project's value, the file's).
    {123,
     {"Il progetto è uguale a %1.", "The project is the same as %1.",
      "Das Projekt stimmt mit %1 überein.", "Le projet est identique à %1."}},
    {124,
     {"Il progetto è diverso da %1:", "The project differs from %1:",
      "Das Projekt weicht von %1 ab:", "Le projet diffère de %1\u00a0:"}},
    {125,
     {"%1: questo progetto %2, file %3", "%1: this project %2, file %3",
      "%1: dieses Projekt %2, Datei %3", "%1\u00a0: ce projet %2, fichier %3"}},
    {200, {"&Opzioni", "&Options", "&Optionen", "&Options"}},
    {201, {"&Impostazioni...", "&Settings...", "&Einstellungen...", "&Réglages..."}},
    {202,
     {"Visualizza &registro eventi", "Show &Logger", "Protokoll an&zeigen",
      "Afficher le &journal"}},
    {300, {"&Strumenti", "&Tools", "&Extras", "Ou&tils"}},
    // Upload writes the module, Download reads it: German and French name what they do.
    {301, {"&Carica", "&Upload", "&In Modul schreiben", "É&crire dans le module"}},
    {302, {"&Scarica", "&Download", "&Aus Modul lesen", "&Lire le module"}},
    {303,
     {"C&onfronta con il modulo", "&Compare with module", "Mit Modul ver&gleichen",
      "Co&mparer avec le module"}},
    // Not among the module's original texts: the trend of test mode.
    {304, {"&Andamento", "&Trend", "&Verlauf", "&Tendance"}},
    {305,
     {"Verifica del &loop...", "&Loop check...", "&Schleifenprüfung...",
      "Contrôle de &boucle..."}},
    {400, {"&Aiuto", "&Help", "&Hilfe", "&Aide"}},
    {401, {"&Manuale", "&Online Help", "&Handbuch", "&Manuel"}},
    {402, {"&Informazioni...", "&About...", "&Über Tarnix2...", "À &propos..."}},
    {500, {" Impostazioni", " Settings", " Einstellungen", " Réglages"}},
    {501,
     {" Cartella di lavoro ", " Working Directory ", " Arbeitsverzeichnis ",
      " Dossier de travail "}},
    {502, {" &Lingua ", " &Language ", " Sp&rache ", " &Langue "}},
    {503, {"&OK", "&OK", "&OK", "&OK"}},
    {504, {"&Annulla", "&Cancel", "&Abbrechen", "&Annuler"}},
    {505, {" &Porte COM ", " COM &Ports ", " Sch&nittstelle ", " &Ports série "}},
    {506, {"Risposte rapide", "Fast replies", "Schnelle Antworten", "Réponses rapides"}},
    {507, {"&Cerca modulo", "&Find module", "Modul &suchen", "&Rechercher"}},
    // Toolbar tooltips: New, Open, Save, Print, Download, Upload, Exit.
    {600, {"Nuovo", "New", "Neu", "Nouveau"}},
    {601, {"Apri", "Open", "Öffnen", "Ouvrir"}},
    {602, {"Salva", "Save", "Speichern", "Enregistrer"}},
    {603, {"Stampa", "Print", "Drucken", "Imprimer"}},
    {604, {"Scarica", "Download", "Aus Modul lesen", "Lire le module"}},
    {605, {"Carica", "Upload", "In Modul schreiben", "Écrire dans le module"}},
    {606, {"Esci", "Exit", "Beenden", "Quitter"}},
    {1101, {"Tipo Modulo", "Module type", "Modultyp", "Type de module"}},
    {1102, {" INGRESSO ", " INPUT ", " EINGANG ", " ENTRÉE "}},
    {1103, {" USCITA ", " OUTPUT ", " AUSGANG ", " SORTIE "}},
    {1104, {"Tipo d'ingresso:", "Input type:", "Eingangstyp:", "Type d'entrée\u00a0:"}},
    {1105, {"Inizio scala:", "Min Input:", "Skalenanfang:", "Début d'échelle\u00a0:"}},
    {1106, {"Fondo scala:", "Max Input:", "Skalenende:", "Fin d'échelle\u00a0:"}},
    {1107, {"Minimo Ingresso:", "Min Value:", "Eingangsminimum:", "Minimum entrée\u00a0:"}},
    {1108, {"Massimo Ingresso:", "Max Value:", "Eingangsmaximum:", "Maximum entrée\u00a0:"}},
    {1109, {"Modo:", "Output type:", "Ausgangsart:", "Type de sortie\u00a0:"}},
    {1110, {"Filtro:", "Filter:", "Filter:", "Filtre\u00a0:"}},
    {1114, {"Descrizione:", "Description:", "Beschreibung:", "Description\u00a0:"}},
    {1115, {"Vers. Firmware:", "Firmware Vers.:", "Firmware-Vers.:", "Version firmware\u00a0:"}},
    {1116,
     {" STATO DIP SWITCH ", " DIP SWITCHES STATUS ", " STATUS DIP-SCHALTER ",
      " ÉTAT DES COMMUTATEURS DIP "}},
    {1117, {" ALLARME ", " ALARM ", " ALARM ", " ALARME "}},
    {1118, {"Potenziometro", "Potentiometer", "Potentiometer", "Potentiomètre"}},
    {1119, {"Numero fili:", "Wire Number:", "Anzahl Leiter:", "Nombre de fils\u00a0:"}},
    {1121, {"Reiezione:", "Rejection:", "Unterdrückung:", "Réjection\u00a0:"}},
    {1122, {"Valore FAULT: ", "FAULT Output value: ", "FAULT-Wert: ", "Valeur FAULT\u00a0: "}},
    {1123, {"Inizio scala: ", "Min Output: ", "Skalenanfang: ", "Début d'échelle\u00a0: "}},
    {1124, {"Fondo scala: ", "Max Output: ", "Skalenende: ", "Fin d'échelle\u00a0: "}},
    {1125,
     {"Valore di scatto: ", "Alarm ON value:", "Auslösewert: ", "Valeur de déclenchement\u00a0: "}},
    {1126,
     {"Valore di rientro: ", "Alarm OFF value:", "Rückfallwert: ", "Valeur de retour\u00a0: "}},
    {1127,
     {"Ritardo allo scatto:", "Delay ON:", "Auslöseverzögerung:",
      "Retard au déclenchement\u00a0:"}},
    {1128,
     {"Ritardo al rientro:", "Delay OFF:", "Rückfallverzögerung:", "Retard au retour\u00a0:"}},
    {1129, {"Livello di allarme:", "Alarm type:", "Alarmart:", "Niveau d'alarme\u00a0:"}},
    {1130, {"Memoria allarme:", "Alarm memory:", "Alarmspeicher:", "Mémoire d'alarme\u00a0:"}},
    {1131,
     {"Azione di FAULT:", "FAULT alarm action:", "Aktion bei FAULT:", "Action sur FAULT\u00a0:"}},
    {1132, {"Estr. radice:", "Root:", "Radizierung:", "Extr. racine\u00a0:"}},
    {1133, {" TEST ", " TEST ", " TEST ", " TEST "}},
    {1134, {"Valore misurato: ", "Measured value:", "Messwert: ", "Valeur mesurée\u00a0: "}},
    {1135, {"Underflow:", "Underflow:", "Unterlauf:", "Sous-éch.\u00a0:"}},
    {1136, {"Overflow:", "Overflow:", "Überlauf:", "Sur-éch.\u00a0:"}},
    {1137, {"FAULT:", "FAULT:", "FAULT:", "FAULT\u00a0:"}},
    {1138, {"Valore uscita:", "Output value:", "Ausgangswert:", "Valeur de sortie\u202f:"}},
    {1139, {"Stato Allarme:", "Alarm status:", "Alarmstatus:", "État d'alarme\u00a0:"}},
    {1140, {"di massima", "high", "Maximum", "de maximum"}},
    {1141, {"di minima", "low", "Minimum", "de minimum"}},
    {1142, {"ritentivo", "retain", "mit Speicher", "avec mémoire"}},
    {1143, {"non ritentivo", "not retain", "ohne Speicher", "sans mémoire"}},
    {1144, {"Relè OFF", "Relay OFF", "Relais OFF", "Relais OFF"}},
    {1145, {"Relè ON", "Relay ON", "Relais ON", "Relais ON"}},
    {1146,
     {"Ris. di conversione: ", "ADC Resol.:", "Wandlerauflösung: ",
      "Résol. de conversion\u00a0: "}},
    // The button that switches the alarm relay over under manual control.
    {1147, {"COMMUTA RELÈ", "SWITCH RELAY", "RELAIS UMSCHALTEN", "BASCULER RELAIS"}},
    {1148, {"Offset:", "Offset:", "Offset:", "Offset\u00a0:"}},
    {1150, {"Limite minimo:", "Clipped Min:", "Untere Grenze:", "Limite minimale\u00a0:"}},
    {1151, {"Limite massimo:", "Clipped Max:", "Obere Grenze:", "Limite maximale\u00a0:"}},
    {1155, {"R @ 25°C:", "R @ 25°C:", "R @ 25°C:", "R @ 25°C\u00a0:"}},
    {1156, {"Parametro B:", "B Parameter:", "Parameter B:", "Paramètre B\u00a0:"}},
    // The test panel's commands.
    {1157, {"AVVIA TEST", "START TEST", "TEST EIN", "DÉBUT TEST"}},
    {1158, {"FERMA TEST", "STOP TEST", "TEST AUS", "FIN TEST"}},
    {1159, {"MANUALE", "MAN OUT", "MANUELL", "MANUEL"}},
    // The seconds of the filter and the delays: the editor's unit, the report's suffix.
    {1160, {"sec.", "sec.", "s", "s"}},
    {1161, {"sec", "sec", "s", "s"}},
    {2101, {"Informazioni su ", "About ", "Über ", "À propos de "}},
    {2102,
     {"&Informazioni di Sistema...", "&System Information...", "&Systeminformationen...",
      "&Informations système..."}},
    {2103, {"Versione ", "Version ", "Version ", "Version "}},
    // This platform has no system information program to start.
    {2104,
     {"Informazioni di sistema non disponibili.", "System information is not available.",
      "Systeminformationen sind nicht verfügbar.",
      "Les informations système ne sont pas disponibles."}},
    // Not among the module's original texts: the trend window of test mode.
    {3001, {"Andamento del test", "Test trend", "Testverlauf", "Tendance du test"}},
    {3002, {"&Pausa", "&Pause", "&Anhalten", "&Pause"}},
    {3003, {"&Riprendi", "&Resume", "&Fortsetzen", "&Reprendre"}},
    {3004, {"Salva &CSV...", "Save &CSV...", "&CSV speichern...", "Enregistrer en &CSV..."}},
    {3005, {"Salva P&NG...", "Save P&NG...", "&PNG speichern...", "Enregistrer en P&NG..."}},
    {3006,
     {"File CSV (*.csv)", "CSV files (*.csv)", "CSV-Dateien (*.csv)", "Fichiers CSV (*.csv)"}},
    {3007,
     {"Immagini PNG (*.png)", "PNG images (*.png)", "PNG-Bilder (*.png)", "Images PNG (*.png)"}},
    {3008, {"Ora", "Time", "Uhrzeit", "Heure"}},
    {3009,
     {"Premere %1 per tracciare le letture del modulo.", "Press %1 to draw the module's readings.",
      "%1 drücken, um die Messwerte des Moduls aufzuzeichnen.",
      "Appuyer sur %1 pour tracer les mesures du module."}},
    // Not among the module's original texts: the transfer curve beside the editor.
    {3101, {"Ingresso", "Input", "Eingang", "Entrée"}},
    {3102, {"Uscita", "Output", "Ausgang", "Sortie"}},
    {3103,
     {"Curva di trasferimento", "Transfer curve", "Übertragungskennlinie", "Courbe de transfert"}},
    {3104, {"Scala d'ingresso", "Input scale", "Eingangsskala", "Échelle d'entrée"}},
    {3105, {"Limiti di taglio", "Clip limits", "Begrenzungen", "Limites d'écrêtage"}},
    {3106, {"Allarme attivo", "Alarm on", "Alarm aktiv", "Alarme active"}},
    {3107, {"Isteresi", "Hysteresis", "Hysterese", "Hystérésis"}},
    {3108,
     {"Un campo non contiene un numero: la curva torna quando lo contiene.",
      "A box does not hold a number: the curve returns once it does.",
      "Ein Feld enthält keine Zahl: die Kennlinie erscheint wieder, sobald es eine enthält.",
      "Un champ ne contient pas de nombre\u00a0: la courbe revient dès qu'il en contient un."}},
    {3109, {"Lettura del test", "Test reading", "Testmesswert", "Mesure du test"}},
    {3110, {"Uscita forzata", "Forced output", "Erzwungener Ausgang", "Sortie forcée"}},
    // Not among the module's original texts: a failed line in the user's words
    // (the port, then what happened to it; %1 the port with its device, %2 the
    // system's own words).
    {4001,
     {"Porta seriale: %1", "Serial port: %1", "Serielle Schnittstelle: %1",
      "Port série\u00a0: %1"}},
    {4002,
     {"Timeout: il modulo non ha risposto.", "Timeout: the module did not answer.",
      "Zeitüberschreitung: das Modul hat nicht geantwortet.",
      "Délai dépassé\u00a0: le module n'a pas répondu."}},
    {4003,
     {"Ricevuto un segnale di break sulla linea.", "A Break was received on the line.",
      "Ein Break-Signal wurde auf der Leitung empfangen.",
      "Un signal de break a été reçu sur la ligne."}},
    {4004,
     {"Errore di framing sulla linea.", "Framing error on the line.",
      "Rahmenfehler auf der Leitung.", "Erreur de trame sur la ligne."}},
    {4005,
     {"Dati persi: la porta non ha letto in tempo i byte ricevuti.",
      "Data lost: the port did not read the bytes received in time.",
      "Daten verloren: die Schnittstelle hat die empfangenen Bytes nicht rechtzeitig gelesen.",
      "Données perdues\u00a0: le port n'a pas lu à temps les octets reçus."}},
    {4006,
     {"Buffer di ricezione pieno.", "Receive buffer overflow.", "Empfangspuffer übergelaufen.",
      "Débordement du tampon de réception."}},
    {4007,
     {"Errore di parità sulla linea.", "Parity error on the line.",
      "Paritätsfehler auf der Leitung.", "Erreur de parité sur la ligne."}},
    {4008,
     {"Buffer di trasmissione pieno: la porta non invia.",
      "Transmit buffer full: the port does not send.",
      "Sendepuffer voll: die Schnittstelle sendet nicht.",
      "Tampon d'émission plein\u00a0: le port n'envoie pas."}},
    {4009,
     {"Errore imprevisto della porta seriale.", "Unexpected error of the serial port.",
      "Unerwarteter Fehler der seriellen Schnittstelle.", "Erreur inattendue du port série."}},
    {4010,
     {"Dispositivo non trovato: %1", "Device not found: %1", "Gerät nicht gefunden: %1",
      "Périphérique introuvable\u00a0: %1"}},
    {4011,
     {"Accesso negato a %1: aggiungere l'utente al gruppo dialout (sudo usermod -aG dialout "
      "$USER), poi accedere di nuovo.",
      "Permission denied on %1: add your user to the dialout group (sudo usermod -aG dialout "
      "$USER), then log in again.",
      "Zugriff auf %1 verweigert: den Benutzer zur Gruppe dialout hinzufügen (sudo usermod -aG "
      "dialout $USER), dann neu anmelden.",
      "Accès refusé à %1\u00a0: ajouter l'utilisateur au groupe dialout (sudo usermod -aG "
      "dialout $USER), puis se reconnecter."}},
    {4012,
     {"%1 è in uso da un altro programma.", "%1 is in use by another program.",
      "%1 wird von einem anderen Programm verwendet.", "%1 est utilisé par un autre programme."}},
    {4013,
     {"%1 non corrisponde a nessun dispositivo.", "%1 names no device.",
      "%1 bezeichnet kein Gerät.", "%1 ne désigne aucun périphérique."}},
    {4014,
     {"%1 rifiuta le impostazioni della linea: %2", "%1 refuses the line settings: %2",
      "%1 lehnt die Leitungseinstellungen ab: %2", "%1 refuse les réglages de la ligne\u00a0: %2"}},
    {4015,
     {"Errore della porta %1: %2", "Error of the port %1: %2", "Fehler der Schnittstelle %1: %2",
      "Erreur du port %1\u00a0: %2"}},
    {4016,
     {"Invio non abilitato, in attesa di ricezione.", "Send refused: an answer is awaited.",
      "Senden nicht möglich: eine Antwort wird erwartet.",
      "Envoi refusé\u00a0: une réponse est attendue."}},
    {4017,
     {"Ricevuti caratteri non in Ricezione.", "Bytes received while no answer was awaited.",
      "Bytes empfangen, obwohl keine Antwort erwartet wurde.",
      "Octets reçus alors qu'aucune réponse n'était attendue."}},
    // A network port (tcp://, modbus-tcp://), named by its address as given.
    {4018,
     {"Porta di rete: %1", "Network port: %1", "Netzwerkschnittstelle: %1",
      "Port réseau\u00a0: %1"}},
    // Not among the module's original texts: a network port (tcp://, modbus-tcp://)
    // and its gateway, said plainly; each is shown above the port's own message.
    {4101,
     {"L'indirizzo di rete della porta non è valido: scrivere tcp://HOST:PORTA oppure "
      "modbus-tcp://HOST[:PORTA].",
      "The port's network address is not valid: write tcp://HOST:PORT or "
      "modbus-tcp://HOST[:PORT].",
      "Die Netzwerkadresse der Schnittstelle ist ungültig: tcp://HOST:PORT oder "
      "modbus-tcp://HOST[:PORT] eingeben.",
      "L'adresse réseau du port n'est pas valable\u00a0: écrire tcp://HÔTE:PORT ou "
      "modbus-tcp://HÔTE[:PORT]."}},
    {4102,
     {"Il nome dell'host di rete non è stato trovato: controllare l'indirizzo della porta e "
      "il collegamento alla rete.",
      "The network host's name could not be found: check the port's address and the "
      "connection to the network.",
      "Der Name des Netzwerk-Hosts wurde nicht gefunden: Adresse der Schnittstelle und "
      "Netzwerkverbindung prüfen.",
      "Le nom de l'hôte réseau est introuvable\u00a0: vérifier l'adresse du port et la "
      "connexion au réseau."}},
    {4103,
     {"L'host di rete ha rifiutato la connessione: controllare il numero di porta "
      "dell'indirizzo e che il server seriale o il gateway sia in funzione.",
      "The network host refused the connection: check the port number of the address and "
      "that the serial device server or the gateway is running.",
      "Der Netzwerk-Host hat die Verbindung abgelehnt: Portnummer der Adresse prüfen und ob "
      "der serielle Geräteserver oder das Gateway läuft.",
      "L'hôte réseau a refusé la connexion\u00a0: vérifier le numéro de port de l'adresse "
      "et que le serveur série ou la passerelle fonctionne."}},
    {4104,
     {"L'host di rete non risponde: controllare l'indirizzo, la rete e l'alimentazione del "
      "server seriale o del gateway.",
      "The network host does not answer: check the address, the network and the power of "
      "the serial device server or the gateway.",
      "Der Netzwerk-Host antwortet nicht: Adresse, Netzwerk und die Versorgung des seriellen "
      "Geräteservers oder Gateways prüfen.",
      "L'hôte réseau ne répond pas\u00a0: vérifier l'adresse, le réseau et l'alimentation "
      "du serveur série ou de la passerelle."}},
    {4105,
     {"Il server seriale o il gateway ha chiuso la connessione (si è fermato, l'ha "
      "interrotta, oppure serve già un altro client): controllare che nessun altro "
      "programma vi sia collegato e che sia in funzione, poi riprovare.",
      "The serial device server or the gateway closed the connection (it stopped, reset "
      "the connection, or already serves another client): check that no other program is "
      "connected to it and that it is running, then retry.",
      "Der serielle Geräteserver oder das Gateway hat die Verbindung geschlossen (beendet, "
      "zurückgesetzt oder bereits von einem anderen Client belegt): prüfen, dass kein anderes "
      "Programm damit verbunden ist und dass es läuft, dann erneut versuchen.",
      "Le serveur série ou la passerelle a fermé la connexion (arrêt, connexion "
      "réinitialisée, ou un autre client déjà servi)\u00a0: vérifier qu'aucun autre "
      "programme n'y est connecté et qu'il fonctionne, puis réessayer."}},
    {4106,
     {"Il gateway non raggiunge il modulo (eccezione Modbus %1): controllare la linea "
      "seriale del gateway, l'alimentazione del modulo e che sia all'indirizzo 1 a 9600 8N1.",
      "The gateway cannot reach the module (Modbus exception %1): check the gateway's serial "
      "line, the module's power supply and that the module is at address 1 at 9600 8N1.",
      "Das Gateway erreicht das Modul nicht (Modbus-Ausnahme %1): serielle Leitung des "
      "Gateways, Versorgung des Moduls und Adresse 1 bei 9600 8N1 prüfen.",
      "La passerelle n'atteint pas le module (exception Modbus %1)\u00a0: vérifier la ligne "
      "série de la passerelle, l'alimentation du module et qu'il est à l'adresse 1 à 9600 "
      "8N1."}},
    // The settings dialog's search for the module (its button, and what it found).
    {4107,
     {"Nessun modulo ha risposto sulle porte elencate.", "No module answered on the listed ports.",
      "Auf den aufgeführten Schnittstellen hat kein Modul geantwortet.",
      "Aucun module n'a répondu sur les ports de la liste."}},
    // What to check when the module behind a network port does not answer.
    {4108,
     {"Controllare il server seriale o il gateway a questo indirizzo: che la sua porta TCP "
      "porti alla linea seriale del modulo, che la linea sia impostata a 9600 8N1 e collegata "
      "al modulo, e che il modulo sia alimentato e all'indirizzo 1.",
      "Check the serial device server or the gateway at this address: that its TCP port "
      "leads to the module's serial line, that the line is set to 9600 8N1 and wired to the "
      "module, and that the module is powered and at address 1.",
      "Den seriellen Geräteserver oder das Gateway unter dieser Adresse prüfen: dass sein "
      "TCP-Port zur seriellen Leitung des Moduls führt, dass die Leitung auf 9600 8N1 "
      "eingestellt und mit dem Modul verbunden ist, und dass das Modul versorgt und auf "
      "Adresse 1 ist.",
      "Vérifier le serveur série ou la passerelle à cette adresse\u00a0: que son port TCP "
      "mène à la ligne série du module, que la ligne est réglée à 9600 8N1 et reliée au "
      "module, et que le module est alimenté et à l'adresse 1."}},
    // Not among the module's original texts: the production line's record and its
    // questions (%1 the record as --record names it).
    {4200,
     {"%1: le colonne di questo registro non sono quelle di questa versione (%2): iniziare "
      "un nuovo registro (un altro nome di file, oppure spostare questo file).",
      "%1: this record's columns are not this version's (%2): start a new record (another "
      "file name, or move this file away).",
      "%1: die Spalten dieser Aufzeichnung sind nicht die dieser Version (%2): eine neue "
      "Aufzeichnung beginnen (anderer Dateiname, oder diese Datei verschieben).",
      "%1\u00a0: les colonnes de cet enregistrement ne sont pas celles de cette version "
      "(%2)\u00a0: commencer un nouvel enregistrement (un autre nom de fichier, ou déplacer ce "
      "fichier)."}},
    {4201,
     {"%1: la riga di questo modulo non è stata salvata (%2); è in %3. Il lotto si ferma.",
      "%1: this module's row was not saved (%2); it is in %3. The batch stops.",
      "%1: die Zeile dieses Moduls wurde nicht gespeichert (%2); sie steht in %3. Die Serie "
      "endet.",
      "%1\u00a0: la ligne de ce module n'a pas été enregistrée (%2)\u00a0; elle est dans %3. "
      "La série s'arrête."}},
    {4202,
     {"Numero di serie o etichetta del prossimo modulo, poi Invio (la fine dell'input "
      "termina il lotto):",
      "Serial number or label of the next module, then Enter (the end of the input ends the "
      "batch):",
      "Seriennummer oder Etikett des nächsten Moduls, dann Eingabe (das Ende der Eingabe "
      "beendet die Serie):",
      "Numéro de série ou étiquette du module suivant, puis Entrée (la fin de l'entrée "
      "termine la série)\u00a0:"}},
    {4203,
     {"Togliere il modulo: deve restare tolto almeno 2 s per essere notato (altrimenti "
      "usare --serial-prompt).",
      "Take the module away: it must stay away at least 2 s to be seen (else use "
      "--serial-prompt).",
      "Das Modul entfernen: es muss mindestens 2 s entfernt bleiben, um bemerkt zu werden "
      "(sonst --serial-prompt verwenden).",
      "Retirer le module\u00a0: il doit rester retiré au moins 2 s pour être vu (sinon "
      "utiliser --serial-prompt)."}},
    {4204,
     {"%1: il registro non è utilizzabile: %2", "%1: the record cannot be used: %2",
      "%1: die Aufzeichnung ist nicht verwendbar: %2",
      "%1\u00a0: l'enregistrement n'est pas utilisable\u00a0: %2"}},
    {4205,
     {"%1: la riga di questo modulo non è stata salvata (%2) né altrove; eccola. Il lotto si "
      "ferma.",
      "%1: this module's row was not saved (%2), nor anywhere else; here it is. The batch "
      "stops.",
      "%1: die Zeile dieses Moduls wurde nicht gespeichert (%2), auch nicht anderswo; hier "
      "ist sie. Die Serie endet.",
      "%1\u00a0: la ligne de ce module n'a pas été enregistrée (%2), ni ailleurs\u00a0; la "
      "voici. La série s'arrête."}},
    // Why a row was not saved: the database did not confirm it in time (%1 seconds).
    {4206,
     {"nessuna risposta entro %1 s", "no answer within %1 s", "keine Antwort innerhalb von %1 s",
      "pas de réponse en %1\u00a0s"}},
    // An upload cut short after its first write.
    {4350,
     {"Il modulo potrebbe ora contenere solo una parte della nuova configurazione: ripetere "
      "il caricamento.",
      "The module may now hold part of the new configuration: repeat the upload.",
      "Das Modul enthält jetzt womöglich nur einen Teil der neuen Konfiguration: Schreiben "
      "Sie sie erneut in das Modul.",
      "Le module peut maintenant contenir une partie seulement de la nouvelle configuration\u00a0: "
      "écrivez-la de nouveau dans le module."}},
    // A module's configuration that cannot be decoded (%1: the module's code).
    {4351,
     {"Il modulo riporta il tipo di ingresso %1, che questo programma non conosce.",
      "The module reports input type %1, which this program does not know.",
      "Das Modul meldet den Eingangstyp %1, den dieses Programm nicht kennt.",
      "Le module indique le type d'entrée %1, que ce logiciel ne connaît pas."}},
    {4352,
     {"Il progetto viene scritto sopra la configurazione del modulo; del modulo resta solo "
      "l'azione del relè in FAULT, che il progetto non contiene.",
      "The project is written over the module's configuration; of the module only the relay "
      "action on FAULT, which the project does not hold, is kept.",
      "Das Projekt wird über die Konfiguration des Moduls geschrieben; vom Modul bleibt nur "
      "die Relaisfunktion bei FAULT, die das Projekt nicht enthält.",
      "Le projet est écrit par-dessus la configuration du module\u00a0; du module, seule "
      "l'action du relais en FAULT, que le projet ne contient pas, est conservée."}},
    // A module's value the editor cannot hold (%1 the field, %2 the module's
    // value, %3 the value held instead), the window's heading of such values,
    // and the mark of a comparison's line.
    {4353,
     {"%1: il modulo contiene %2, fuori dai limiti dell'editor; il progetto contiene %3.",
      "%1: the module holds %2, outside the editor's limits; the project holds %3.",
      "%1: Das Modul enthält %2, außerhalb der Grenzen des Editors; das Projekt enthält %3.",
      "%1\u00a0: le module contient %2, hors des limites de l'éditeur\u00a0; le projet "
      "contient %3."}},
    {4354,
     {"Alcuni valori del modulo sono fuori dai limiti dell'editor:",
      "Some of the module's values are outside the editor's limits:",
      "Einige Werte des Moduls liegen außerhalb der Grenzen des Editors:",
      "Certaines valeurs du module sont hors des limites de l'éditeur\u00a0:"}},
    {4355,
     {"fuori dai limiti dell'editor", "outside the editor's limits",
      "außerhalb der Grenzen des Editors", "hors des limites de l'éditeur"}},
    // A job asked for while another holds the line to the module.
    {4360,
     {"Un altro lavoro sta usando la linea verso il modulo: attendere che finisca, poi "
      "riprovare.",
      "Another job is using the line to the module: wait for it to end, then retry.",
      "Ein anderer Auftrag verwendet die Leitung zum Modul: warten, bis er endet, dann "
      "erneut versuchen.",
      "Un autre travail utilise la ligne vers le module\u00a0: attendre qu'il se termine, "
      "puis réessayer."}},
    // The scale's ends in a message, where the editor's captions alone would name
    // the input's and the output's alike.
    {4361,
     {"Inizio scala ingresso", "Input scale start", "Skalenanfang Eingang",
      "Début d'échelle d'entrée"}},
    {4362,
     {"Fondo scala ingresso", "Input scale end", "Skalenende Eingang", "Fin d'échelle d'entrée"}},
    {4363,
     {"Inizio scala uscita", "Output scale start", "Skalenanfang Ausgang",
      "Début d'échelle de sortie"}},
    {4364,
     {"Fondo scala uscita", "Output scale end", "Skalenende Ausgang", "Fin d'échelle de sortie"}},
    // The loop check: the question before the output is forced, each step's
    // question (%1 the step, %2 the steps, %3 the value forced or the relay's
    // state), the relay's states, a point limited (%1 as given, %2 the value
    // forced).
    {4400,
     {"La verifica del loop forza l'uscita del modulo su ogni punto e, se richiesto, commuta il "
      "relè: ciò che il loop comanda li seguirà. Continuare?",
      "The loop check forces the module's output to each point and, if asked, switches its "
      "relay: whatever the loop drives will follow. Go on?",
      "Die Schleifenprüfung zwingt den Ausgang des Moduls auf jeden Punkt und schaltet auf "
      "Wunsch das Relais: was die Schleife steuert, folgt. Fortfahren?",
      "Le contrôle de boucle force la sortie du module à chaque point et, si demandé, commute "
      "le relais\u00a0: ce que la boucle commande suivra. Continuer\u00a0?"}},
    {4401,
     {"Passo %1 di %2: uscita %3. Che cosa indica lo strumento ricevente? (ok, la lettura, "
      "fail)",
      "Step %1 of %2: output %3. What does the receiving instrument show? (ok, the reading, "
      "fail)",
      "Schritt %1 von %2: Ausgang %3. Was zeigt das empfangende Gerät? (ok, der Messwert, "
      "fail)",
      "Étape %1 sur %2\u00a0: sortie %3. Qu'indique l'instrument récepteur\u00a0? (ok, la "
      "lecture, fail)"}},
    {4402,
     {"Passo %1 di %2: relè %3. Il lato ricevente lo vede? (ok, fail)",
      "Step %1 of %2: relay %3. Does the receiving side see it? (ok, fail)",
      "Schritt %1 von %2: Relais %3. Sieht die Empfangsseite es? (ok, fail)",
      "Étape %1 sur %2\u00a0: relais %3. Le côté récepteur le voit-il\u00a0? (ok, fail)"}},
    {4403, {"attivo", "on", "ein", "activé"}},
    {4404, {"disattivo", "off", "aus", "désactivé"}},
    {4405,
     {"%1 limitato a %2, il campo dell'uscita manuale.",
      "%1 limited to %2, the manual output's range.",
      "%1 auf %2 begrenzt, den Bereich des manuellen Ausgangs.",
      "%1 limité à %2, la plage de la sortie manuelle."}},
    // The loop check's dialog, its captions and status line: the title, the
    // settings, the table's columns (4414..4418), verdicts, the questions (as
    // 4401 and 4402, answered by the buttons), the answer buttons, the relay's
    // step (%1 its state), the mark of a limited point, the endings (%1 steps
    // passed, %2 steps), the module being read; then its message on the points.
    {4406, {"Verifica del loop", "Loop check", "Schleifenprüfung", "Contrôle de boucle"}},
    {4407, {"Punti:", "Points:", "Punkte:", "Points\u00a0:"}},
    {4408,
     {"Tenere ogni punto (s):", "Hold each point (s):", "Jeden Punkt halten (s):",
      "Maintenir chaque point (s)\u00a0:"}},
    {4409,
     {"Chiedere all'operatore a ogni passo", "Ask the operator at each step",
      "Bei jedem Schritt den Bediener fragen", "Demander à l'opérateur à chaque étape"}},
    {4410, {"Tolleranza:", "Tolerance:", "Toleranz:", "Tolérance\u00a0:"}},
    {4411,
     {"Commutare il relè dopo i punti", "Switch the relay after the points",
      "Relais nach den Punkten schalten", "Commuter le relais après les points"}},
    {4412, {"&Avvia", "&Start", "Sta&rten", "&Démarrer"}},
    {4413, {"&Ferma", "S&top", "&Anhalten", "A&rrêter"}},
    {4414, {"Punto", "Point", "Punkt", "Point"}},
    {4415, {"Impostato", "Set", "Gesetzt", "Réglé"}},
    {4416, {"Riletto", "Read back", "Zurückgelesen", "Relu"}},
    {4417, {"Lettura", "Reading", "Messwert", "Lecture"}},
    {4418, {"Esito", "Result", "Ergebnis", "Résultat"}},
    {4419, {"superato", "pass", "bestanden", "réussi"}},
    {4420, {"NON SUPERATO", "FAIL", "NICHT BESTANDEN", "ÉCHEC"}},
    {4421, {"non giudicato", "not judged", "nicht bewertet", "non jugé"}},
    {4422,
     {"Passo %1 di %2: uscita %3. Che cosa indica lo strumento ricevente?",
      "Step %1 of %2: output %3. What does the receiving instrument show?",
      "Schritt %1 von %2: Ausgang %3. Was zeigt das empfangende Gerät?",
      "Étape %1 sur %2\u00a0: sortie %3. Qu'indique l'instrument récepteur\u00a0?"}},
    {4423,
     {"Passo %1 di %2: relè %3. Il lato ricevente lo vede?",
      "Step %1 of %2: relay %3. Does the receiving side see it?",
      "Schritt %1 von %2: Relais %3. Sieht die Empfangsseite es?",
      "Étape %1 sur %2\u00a0: relais %3. Le côté récepteur le voit-il\u00a0?"}},
    {4424, {"&Lettura", "&Reading", "&Messwert", "&Lecture"}},
    {4425, {"&Non va", "&Fail", "&Fehler", "É&chec"}},
    {4426, {"Relè %1", "Relay %1", "Relais %1", "Relais %1"}},
    {4427, {"(limitato)", "(limited)", "(begrenzt)", "(limité)"}},
    {4428,
     {"Verifica finita: %1 passi superati su %2.", "Check ended: %1 of %2 steps passed.",
      "Prüfung beendet: %1 von %2 Schritten bestanden.",
      "Contrôle terminé\u00a0: %1 étapes réussies sur %2."}},
    {4429,
     {"Verifica fermata: uscita e relè restituiti al modulo.",
      "Check stopped: output and relay given back to the module.",
      "Prüfung angehalten: Ausgang und Relais an das Modul zurückgegeben.",
      "Contrôle arrêté\u00a0: sortie et relais rendus au module."}},
    {4430,
     {"Lettura del modulo...", "Reading the module...", "Modul wird gelesen...",
      "Lecture du module..."}},
    {4431,
     {"I punti sono valori nell'unità dell'uscita (12.5) o percentuali della scala d'uscita "
      "(25%), separati da virgole.",
      "The points are values in the output's unit (12.5) or percentages of the output scale "
      "(25%), separated by commas.",
      "Die Punkte sind Werte in der Einheit des Ausgangs (12.5) oder Prozente der "
      "Ausgangsskala (25%), durch Kommas getrennt.",
      "Les points sont des valeurs dans l'unité de la sortie (12.5) ou des pourcentages de "
      "l'échelle de sortie (25%), séparés par des virgules."}},
    // The loop check's certificate: its title, sections and captions, "none",
    // the configuration not written, the operator, the signature, no project
    // given; the dialog's button for it; the message when it cannot be written
    // (%1 the file, %2 the system's reason).
    {4432,
     {"CERTIFICATO DI VERIFICA DEL LOOP", "LOOP CHECK CERTIFICATE", "SCHLEIFENPRÜFPROTOKOLL",
      "CERTIFICAT DE CONTRÔLE DE BOUCLE"}},
    {4433, {"Modulo", "Module", "Modul", "Module"}},
    {4434, {"Numero di serie:", "Serial number:", "Seriennummer:", "Numéro de série\u00a0:"}},
    {4435, {"DIP switch:", "DIP switches:", "DIP-Schalter:", "Interrupteurs DIP\u00a0:"}},
    {4436, {"Progetto", "Project", "Projekt", "Projet"}},
    {4437, {"SHA-256:", "SHA-256:", "SHA-256:", "SHA-256\u00a0:"}},
    {4438, {"Come trovato:", "As found:", "Vorgefunden:", "Tel que trouvé\u00a0:"}},
    {4439, {"Come lasciato:", "As left:", "Hinterlassen:", "Tel que laissé\u00a0:"}},
    {4440, {"nessuna differenza", "none", "keine Abweichung", "aucune différence"}},
    {4441,
     {"configurazione non scritta", "configuration not written", "Konfiguration nicht geschrieben",
      "configuration non écrite"}},
    {4442, {"Operatore:", "Operator:", "Bediener:", "Opérateur\u00a0:"}},
    {4443, {"Firma:", "Signature:", "Unterschrift:", "Signature\u00a0:"}},
    {4444, {"nessun progetto", "no project", "kein Projekt", "aucun projet"}},
    {4445, {"Cert&ificato...", "Cert&ificate...", "&Protokoll...", "Cert&ificat..."}},
    {4446,
     {"Impossibile scrivere il certificato %1: %2", "The certificate %1 cannot be written: %2",
      "Das Protokoll %1 kann nicht geschrieben werden: %2",
      "Le certificat %1 ne peut pas être écrit\u00a0: %2"}},
    // Test mode by the module's own configuration where it differs from the
    // editor's: the line above the test frame (%1 the module's input type and
    // scale, with its offset where that differs), its tip, and the offset.
    {4450,
     {"Test secondo il modulo: %1", "Test by the module's settings: %1",
      "Test nach den Einstellungen des Moduls: %1", "Test selon les réglages du module\u00a0: %1"}},
    {4451,
     {"Le impostazioni del modulo differiscono da quelle dell'editor: il test mostra le letture e "
      "codifica l'uscita manuale secondo il tipo di ingresso, la scala e l'offset del modulo. Il "
      "modo dell'uscita è quello dell'editor: il modulo non lo comunica.",
      "The module's settings differ from the editor's: the test shows the readings and codes the "
      "manual output by the module's input type, scale and offset. The output mode is the "
      "editor's: the module does not report it.",
      "Die Einstellungen des Moduls weichen von denen des Editors ab: Der Test zeigt die Messwerte "
      "und codiert den manuellen Ausgang nach Eingangstyp, Skala und Offset des Moduls. Die "
      "Ausgangsart ist die des Editors: Das Modul meldet sie nicht.",
      "Les réglages du module diffèrent de ceux de l'éditeur\u00a0: le test affiche les lectures "
      "et code la sortie manuelle selon le type d'entrée, l'échelle et le décalage du module. Le "
      "mode de sortie est celui de l'éditeur\u00a0: le module ne le communique pas."}},
    {4452, {"offset %1", "offset %1", "Offset %1", "décalage %1"}},
    // The status bar while the program waits for the module's first answer, and
    // while the desktop starts the manual.
    {4453,
     {"In attesa della risposta del modulo…", "Waiting for the module to answer…",
      "Warten auf die Antwort des Moduls…", "En attente de la réponse du module…"}},
    {4454,
     {"Apertura del manuale…", "Opening the manual…", "Handbuch wird geöffnet…",
      "Ouverture du manuel…"}},
    // The file dialogs' filter for projects.
    {4455,
     {"File di progetto (*.tnx)", "Project files (*.tnx)", "Projektdateien (*.tnx)",
      "Fichiers de projet (*.tnx)"}},
};

} // namespace

// Resolves one entry number, which packs a language and an identifier as language times BlockSize
// plus identifier, into its text. On success it writes the decoded string through text and returns
// true. On any failure it returns false and leaves *text as it was, so a caller that sets a
// fallback first keeps it. text must point to a QString, as it is written without a check.
// Example: identifier 52 in language 1 is entry BlockSize + 52, which splits back into block 1 and
// id 52 and gives the English saved-project message.
bool StringTable::Lookup(int entry, QString* text)
{
    // Bounds the entry to the blocks that exist: anything below 0, or at or above BlockSize times
    // LanguageCount, is refused before the division below. That keeps block under LanguageCount
    // and therefore inside the text array of every row; without this test a large entry would
    // index past a row's columns. A negative language handed to Text is refused here too. For
    // example, language -1 gives id minus BlockSize, which is below zero because Text passes only
    // ids below BlockSize.
    if (entry < 0 || entry >= BlockSize * LanguageCount)
        return false;
    // The identifier within its block. The entry is known to be non-negative here, so remainder
    // and division split it plainly. For the entry Text builds from id 66 and language 2, that is
    // 2 times BlockSize plus 66, this yields 66 and the next line yields 2.
    const int id = entry % BlockSize;
    // The language, which picks the column read from the row found; the bounds test above keeps it
    // between 0 and LanguageCount minus 1.
    const int block = entry / BlockSize;
    // Binary search over the rows sorted by id. lower_bound with this comparator, which sets a row
    // against the bare id, returns the first row whose id is not less than the one wanted, or the
    // end when every id is smaller. The search takes only a handful of comparisons for the whole
    // table, but it is right only while the rows keep ascending order.
    const auto it = std::lower_bound(std::begin(rows), std::end(rows), id,
                                     [](const Row& row, int value) { return row.id < value; });
    // lower_bound lands on the next higher row when the id is absent, so the ids must be compared
    // as well. Asking for 73, which no row has, stops at row 74; without this test the caller
    // would get the continue-printing question instead of nothing. For an id above every row's it
    // returns the end, which must not be dereferenced.
    if (it == std::end(rows) || it->id != id)
        return false;
    *text = QString::fromUtf8(it->text[block]);
    // Reached only when a row with the id was found and its column for the block was decoded into
    // *text. fromUtf8 builds a new QString on each call, so the caller may change it without
    // touching the table.
    return true;
}

// Gives the text of id in the given language, or an empty string when either is out of range or no
// row has the id. It refuses ids outside 0 to BlockSize minus one itself, because such an id would
// carry into the next block of the entry number and fetch another language's text. For example, id
// BlockSize + 52 in language 0 would otherwise read as id 52 in language 1. Languages outside the
// table are left to Lookup's bounds test.
QString StringTable::Text(int id, int language)
{
    // Starts empty and stays so whenever Lookup fails or is not called, since Lookup writes it
    // only on success. An empty result is thus what callers see for every miss.
    QString text;
    // The entry number packs the language as whole blocks: id 52 in language 3 becomes 3 times
    // BlockSize plus 52, which Lookup splits back by division and remainder. Lookup's own result
    // is not needed here, as its failure already leaves text empty.
    if (id >= 0 && id < BlockSize)
        Lookup(id + BlockSize * language, &text);
    // Returned by value: empty for a miss, otherwise the decoded string for that language. Text
    // does not report whether the id, the language or the row was missing. A caller that must know
    // whether the text exists has to call Lookup and check its result.
    return text;
}
