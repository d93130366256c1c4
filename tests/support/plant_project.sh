# Sourced by the shell tests: writes a whole project file, as the program saves
# one (CRLF lines), the description given.
# Usage: plant_project FILE DESCRIPTION
plant_project() {
  printf '%s\r\n' '[GENERALE]' 'NomeModulo=R570UNI2' "Descrizione=$2" '[INGRESSO]' \
    'TipoIngresso=0' 'MinimoIN=-20.000' 'MassimoIN=20.000' '3o4_fili=0' 'Reiezione=0' \
    'ReiezioneAbilitata=1' 'Risoluzione=3' 'R25=n/a' 'ParB=n/a' '[USCITA]' 'ModoUscita=0' \
    'FS_OUT=10.500' 'IS_OUT=0.000' 'MinimoOUT=0.000' 'MassimoOUT=10.500' 'ValoreFAULT=0.000' \
    'FiltroUscita=0' 'Linearizzazione=0' '[ALLARME]' 'SogliaAllarme=0.000' \
    'IsteresiAllarme=0.000' 'ScattoAllarme=0' 'RientroAllarme=0' 'TipoAllarme1=0' \
    'TipoAllarme2=0' >"$1"
}
