# Fails when a source file includes a header of a folder above its own: the
# layers of the program point one way, from the command line down to the library.
#   cmake -DSOURCE_DIR=<source tree> -P tools/check_layers.cmake

# Folders from the bottom up; a folder may include its own headers and those of
# the folders before it.
set(layers utility link model exchange program report editor trend app cli)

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
      if(found EQUAL -1 AND NOT layered EQUAL -1)
        string(APPEND failures "  ${name} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that point up the layers:\n${failures}")
endif()
