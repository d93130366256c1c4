# Install layout and the Debian package. The program finds its installed files
# relative to its own folder, so an install into any prefix works.
include(GNUInstallDirs)

set(TARNIX2_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tarnix2)
# The library is the program's own: it sits in a folder of its own
# (TARNIX2_LIB_DIR, set with the RUNPATH in the top CMakeLists.txt), found
# through the programs' RUNPATH, so nothing runs ldconfig for it.

# Who answers for the package, its changelog, copyright and AppStream entry: an
# address on a reserved domain until the project has one of its own.
set(TARNIX2_MAINTAINER_NAME "Tarnix2 maintainers")
set(TARNIX2_MAINTAINER_EMAIL "maintainers@tarnix2.example.org")
set(TARNIX2_MAINTAINER "${TARNIX2_MAINTAINER_NAME} <${TARNIX2_MAINTAINER_EMAIL}>")
set(TARNIX2_HOMEPAGE "https://tarnix2.example.org/")
# The desktop entry's id, reverse-DNS as software centres want it; the AppStream
# description carries the same.
set(TARNIX2_APP_ID org.example.tarnix2)

file(RELATIVE_PATH data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TARNIX2_DATA_DIR})
file(RELATIVE_PATH prefix_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix)
target_compile_definitions(tarnix2program PRIVATE
  TARNIX2_DATA_FROM_BIN="${data_from_bin}"
  TARNIX2_PREFIX_FROM_BIN="${prefix_from_bin}"
  TARNIX2_SYSCONF_DIR="${CMAKE_INSTALL_SYSCONFDIR}")

install(TARGETS Tarnix2 tarnix2-cli r570uni2-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Beside the library, the parts loaded only when needed: the SMB browsing, the
# network line's socket and the command line's report commands (OnDemandLibrary
# finds them there).
install(TARGETS KestraUtility20 KestraUtility20Forms KestraUtility20Smb tarnix2-network
  tarnix2-cli-report LIBRARY DESTINATION ${TARNIX2_LIB_DIR})
install(FILES assets/dipon.bmp assets/dipoff.bmp ${TARNIX2_BIN_DIR}/report_Veltra.wmf
  DESTINATION ${TARNIX2_DATA_DIR})

# Desktop integration: menu entry, the project files' type, the icon.
install(FILES assets/desktop/tarnix2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${TARNIX2_APP_ID}.desktop)
install(FILES assets/desktop/tarnix2-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarnix2.xml)
install(FILES assets/desktop/tarnix2.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tarnix2.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${CMAKE_SOURCE_DIR}/assets/desktop/tarnix2.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/desktop/tarnix2.svg VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tarnix2-icons ALL DEPENDS ${icons})

# The AppStream description, and the pictures of the main window it shows: the
# manual's, taken at build time in every language (manual/CMakeLists.txt), in
# build/screenshots/ for publishing under the home page.
configure_file(assets/desktop/tarnix2.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/metainfo/${TARNIX2_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${TARNIX2_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, the changelog and the copyright as Debian wants them: the first
# two compressed with gzip -9n (no name, no time stamp, so the same every build).
find_program(GZIP gzip REQUIRED)
configure_file(assets/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
configure_file(assets/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
set(compressed)
foreach(source ${CMAKE_BINARY_DIR}/debian/changelog ${CMAKE_SOURCE_DIR}/man/Tarnix2.1
    ${CMAKE_SOURCE_DIR}/man/tarnix2-cli.1 ${CMAKE_SOURCE_DIR}/man/r570uni2-sim.1)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_BINARY_DIR}/compressed/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP} -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${copy}.gz)
endforeach()
add_custom_target(tarnix2-compressed ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz ${CMAKE_BINARY_DIR}/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnix2)
install(FILES ${CMAKE_BINARY_DIR}/compressed/Tarnix2.1.gz
  ${CMAKE_BINARY_DIR}/compressed/tarnix2-cli.1.gz ${CMAKE_BINARY_DIR}/compressed/r570uni2-sim.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Completion of tarnix2-cli's commands, options, project files and ports in bash.
install(FILES assets/completion/tarnix2-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME tarnix2)
set(CPACK_PACKAGE_VENDOR "Tarnix2 project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the R570UNI2 signal-conditioning module")
# One line of the package's description per line here, each within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tarnix2 edits the configuration of the R570UNI2 DIN-rail signal-conditioning"
  "module, reads it from the module and writes it back over Modbus RTU (RS-485,"
  "9600 8N1), shows live values in a test mode, keeps .tnx project files and"
  "prints a configuration report, in Italian, English, German and French."
  "Includes the command line tarnix2-cli and the virtual module r570uni2-sim"
  "for training without hardware.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARNIX2_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARNIX2_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Not libraries the programs link, so not derived: the window system's plugins and
# the toolkit's own texts in the program's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# The database drivers of batch records in SQLite and PostgreSQL: plugins, loaded
# only for such a record (a CSV record needs neither).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-gtk-platformtheme, libqt6sql6-sqlite, libqt6sql6-psql")
include(CPack)
