# Builds one language's help file (cmake -P): copies the pages, the style sheet
# and the window's pictures into a stage folder, writes the help project with its
# table of contents (page titles, then their <h2 id=...> sections) and index
# (every section title), compiles it with chmcmd and copies the pages to PAGES_OUT.
# Variables: CHMCMD SOURCE CODE LCID PAGES (comma-separated) SCREENS STAGE PAGES_OUT CHM.
string(REPLACE "," ";" PAGES "${PAGES}")
file(REMOVE_RECURSE "${STAGE}" "${PAGES_OUT}")
file(MAKE_DIRECTORY "${STAGE}/img")
file(COPY "${SOURCE}/style.css" DESTINATION "${STAGE}")
file(GLOB pictures "${SCREENS}/*.png")
file(COPY ${pictures} DESTINATION "${STAGE}/img")

# Titles come from the pages' HTML, entities included: only a quote needs escaping.
function(entry name local out)
  string(REPLACE "\"" "&quot;" name "${name}")
  set(${out} "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"${name}\"><param name=\"Local\" value=\"${local}\"></OBJECT>\n" PARENT_SCOPE)
endfunction()

set(files "style.css\n")
foreach(picture ${pictures})
  get_filename_component(picture "${picture}" NAME)
  string(APPEND files "img/${picture}\n")
endforeach()
set(contents "")
set(keywords "")
set(title_of_start "")
foreach(page ${PAGES})
  set(path "${SOURCE}/${CODE}/${page}.html")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The manual lacks ${CODE}/${page}.html")
  endif()
  file(COPY "${path}" DESTINATION "${STAGE}")
  file(READ "${path}" html)
  if(NOT html MATCHES "<title>([^<]+)</title>")
    message(FATAL_ERROR "${CODE}/${page}.html has no <title>")
  endif()
  set(title "${CMAKE_MATCH_1}")
  if(title_of_start STREQUAL "")
    set(title_of_start "${title}")
  endif()
  string(APPEND files "${page}.html\n")
  entry("${title}" "${page}.html" line)
  string(APPEND contents "${line}")
  string(REGEX MATCHALL "<h2 id=\"[^\"]+\">[^<]+</h2>" sections "${html}")
  if(sections)
    string(APPEND contents "<UL>\n")
    foreach(section ${sections})
      string(REGEX MATCH "<h2 id=\"([^\"]+)\">([^<]+)</h2>" section "${section}")
      entry("${CMAKE_MATCH_2}" "${page}.html#${CMAKE_MATCH_1}" line)
      string(APPEND contents "${line}")
      list(APPEND keywords "${CMAKE_MATCH_2}\t${page}.html#${CMAKE_MATCH_1}")
    endforeach()
    string(APPEND contents "</UL>\n")
  endif()
endforeach()

set(head "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD><meta charset=\"utf-8\"></HEAD><BODY>\n<UL>\n")
set(tail "</UL>\n</BODY></HTML>\n")
file(WRITE "${STAGE}/contents.hhc" "${head}${contents}${tail}")
list(SORT keywords CASE INSENSITIVE)
set(index "")
foreach(keyword ${keywords})
  string(REPLACE "\t" ";" parts "${keyword}")
  list(GET parts 0 name)
  list(GET parts 1 local)
  entry("${name}" "${local}" line)
  string(APPEND index "${line}")
endforeach()
file(WRITE "${STAGE}/index.hhk" "${head}${index}${tail}")

# chmcmd names its output after the project; the language's file name is given
# afterwards, so no tool has to handle a non-ASCII name.
file(WRITE "${STAGE}/manual.hhp" "[OPTIONS]
Compatibility=1.1 or later
Compiled file=manual.chm
Contents file=contents.hhc
Index file=index.hhk
Default topic=index.html
Display compile progress=No
Full-text search=Yes
Language=${LCID}
Title=${title_of_start}

[FILES]
${files}")
execute_process(COMMAND "${CHMCMD}" manual.hhp WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${STAGE}/manual.chm")
  message(FATAL_ERROR "chmcmd failed on ${CODE}:\n${output}")
endif()
file(COPY_FILE "${STAGE}/manual.chm" "${CHM}")

file(MAKE_DIRECTORY "${PAGES_OUT}/img")
file(COPY "${STAGE}/style.css" DESTINATION "${PAGES_OUT}")
file(COPY ${pictures} DESTINATION "${PAGES_OUT}/img")
foreach(page ${PAGES})
  file(COPY "${STAGE}/${page}.html" DESTINATION "${PAGES_OUT}")
endforeach()
