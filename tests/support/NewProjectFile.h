#pragma once

#include <QByteArray>

// The project file of a new configuration, byte for byte as the design gives it.
inline const QByteArray NewProjectFile = "[GENERALE]\r\n"
                                  "NomeModulo=R570UNI2\r\n"
                                  "Descrizione=\r\n"
                                  "[INGRESSO]\r\n"
                                  "TipoIngresso=0\r\n"
                                  "MinimoIN=-20.000\r\n"
                                  "MassimoIN=20.000\r\n"
                                  "3o4_fili=0\r\n"
                                  "Reiezione=0\r\n"
                                  "ReiezioneAbilitata=1\r\n"
                                  "Risoluzione=3\r\n"
                                  "R25=n/a\r\n"
                                  "ParB=n/a\r\n"
                                  "[USCITA]\r\n"
                                  "ModoUscita=0\r\n"
                                  "FS_OUT=10.500\r\n"
                                  "IS_OUT=0.000\r\n"
                                  "MinimoOUT=0.000\r\n"
                                  "MassimoOUT=10.500\r\n"
                                  "ValoreFAULT=0.000\r\n"
                                  "FiltroUscita=0\r\n"
                                  "Linearizzazione=0\r\n"
                                  "[ALLARME]\r\n"
                                  "SogliaAllarme=0.000\r\n"
                                  "IsteresiAllarme=0.000\r\n"
                                  "ScattoAllarme=0\r\n"
                                  "RientroAllarme=0\r\n"
                                  "TipoAllarme1=0\r\n"
                                  "TipoAllarme2=0\r\n";
