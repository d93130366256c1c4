# Fails when a source file includes a header of a folder above its own: the
# layers of the program point one way, from the command line down to the library.
#   cmake -DSOURCE_DIR=<source tree> -P tools/check_layers.cmake

# Folders from the bottom up; a folder may include its own headers and those of
# the folders before it.
set(layers utility link model exchange editor report app cli)

# Window-layer includes that still point up, to be taken apart; any other upward
# include fails the build.
set(known_upward
  "editor/ctlR570_2.cpp:app/frmIcona.h"
  "editor/ctlR570_2.cpp:app/modMain.h"
  "editor/ctlR570_2_Exchange.cpp:app/modMain.h"
  "editor/ctlR570_2_TestMode.cpp:app/modMain.h"
  "editor/ctlDIP_Integer.cpp:app/modMain.h"
  "editor/InputRules.cpp:app/modMain.h"
  "editor/OutputRules.cpp:app/modMain.h"
  "report/ReportPrinter.cpp:app/AppPaths.h"
  "report/ReportPrinter.cpp:app/frmIcona.h"
  "report/ReportPrinter.cpp:app/modMain.h"
  "report/ctlR570_2_Stampa.cpp:app/AppPaths.h"
  "report/ctlR570_2_Stampa.cpp:app/frmIcona.h"
  "report/ctlR570_2_Stampa.cpp:app/modMain.h")

set(failures "")
set(rank 0)
foreach(folder ${layers})
  math(EXPR allowed_count "${rank} + 1")
  list(SUBLIST layers 0 ${allowed_count} allowed)
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(([a-z]+)/[^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" target "${header}")
      list(FIND allowed ${target} found)
      list(FIND layers ${target} layered)
      list(FIND known_upward "${name}:${header}" known)
      if(found EQUAL -1 AND NOT layered EQUAL -1 AND known EQUAL -1)
        string(APPEND failures "  ${name} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that point up the layers:\n${failures}")
endif()
