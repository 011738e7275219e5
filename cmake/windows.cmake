# The Windows programs, cross-built by scripts/windows.sh: timercalc-cli.exe, timercalc.exe and
# the tests that run under wine.
if(NOT MINGW)
  message(FATAL_ERROR "The Windows build needs MinGW-w64: cmake/mingw-w64-x86_64.cmake")
endif()
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# CLI11 is header-only; its Debian headers serve every target. Only its folder is put on the
# path, not the host's /usr/include.
find_path(TIMERCALC_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(TIMERCALC_CLI11_ONLY ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${TIMERCALC_CLI11_ONLY})
file(CREATE_LINK ${TIMERCALC_CLI11_HEADERS}/CLI ${TIMERCALC_CLI11_ONLY}/CLI SYMBOLIC)

# Both programs carry the version of CMakeLists.txt in their version information.
if(NOT TIMERCALC_VERSION)
  set(TIMERCALC_VERSION ${PROJECT_VERSION})
endif()
if(NOT TIMERCALC_VERSION)
  set(TIMERCALC_VERSION 0.1.0)
endif()
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" TIMERCALC_VERSION_PARTS ${TIMERCALC_VERSION})
set(TIMERCALC_RC_DEFINITIONS TC_VERSION_MAJOR=${CMAKE_MATCH_1} TC_VERSION_MINOR=${CMAKE_MATCH_2}
    TC_VERSION_PATCH=${CMAKE_MATCH_3})
# The copyright line of LICENSE and the publisher named in it, for the version information and
# the installer.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE TIMERCALC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" TIMERCALC_PUBLISHER
       "${TIMERCALC_COPYRIGHT}")
if(NOT TIMERCALC_COPYRIGHT OR TIMERCALC_PUBLISHER STREQUAL TIMERCALC_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <year> <holder>\"")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/win32/version_strings.h CONTENT
  "#define TC_COPYRIGHT \"${TIMERCALC_COPYRIGHT}\"\n#define TC_COMPANY \"${TIMERCALC_PUBLISHER}\"\n")
set_source_files_properties(win32/timercalc.rc win32/timercalc-cli.rc PROPERTIES
  COMPILE_DEFINITIONS "${TIMERCALC_RC_DEFINITIONS}"
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/win32/version.rc;${CMAKE_SOURCE_DIR}/CMakeLists.txt;${CMAKE_BINARY_DIR}/win32/version_strings.h")

enable_language(RC)
add_executable(timercalc-cli cli/main.cpp cli/chart.cpp cli/options.cpp cli/windows_console.cpp
               win32/timercalc-cli.rc)
target_include_directories(timercalc-cli SYSTEM PRIVATE ${TIMERCALC_CLI11_ONLY})
target_include_directories(timercalc-cli PRIVATE ${CMAKE_BINARY_DIR}/win32)  # version_strings.h
target_link_libraries(timercalc-cli PRIVATE timercalc_core shell32)
target_compile_definitions(timercalc-cli PRIVATE TIMERCALC_VERSION="${PROJECT_VERSION}")

# The icon resource, written from the icon's table by a tool built for this machine: ICON0 as
# compiled in, and the same drawing at smaller sizes.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/win32/icon.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/win32
  COMMAND ${TIMERCALC_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR} -I${TIMERCALC_GENERATED}
          ${CMAKE_SOURCE_DIR}/win32/make_icon.cpp ${CMAKE_SOURCE_DIR}/resources/icon.cpp
          ${CMAKE_SOURCE_DIR}/resources/icon_drawing.cpp -o ${CMAKE_BINARY_DIR}/win32/make_icon
  COMMAND ${CMAKE_BINARY_DIR}/win32/make_icon ${CMAKE_BINARY_DIR}/win32/icon.ico
  DEPENDS win32/make_icon.cpp resources/icon.cpp resources/icon_drawing.cpp resources/bitmap.h
          ${TIMERCALC_ICON0}
  COMMENT "Writing the icon resource"
  VERBATIM)
set_property(SOURCE win32/timercalc.rc APPEND PROPERTY
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/win32/icon.ico;${CMAKE_SOURCE_DIR}/win32/timercalc.manifest")

# The native window over the same control models.
add_library(timercalc_win32 STATIC win32/views.cpp win32/ports.cpp win32/app.cpp
  win32/day_chart_window.cpp win32/accessible.cpp)
target_link_libraries(timercalc_win32 PUBLIC timercalc_core comctl32 comdlg32 gdi32 user32 shell32
  oleacc ole32 oleaut32)
add_executable(timercalc WIN32 win32/main.cpp win32/timercalc.rc)
target_include_directories(timercalc PRIVATE ${CMAKE_BINARY_DIR}/win32 ${CMAKE_SOURCE_DIR}/win32)
target_link_libraries(timercalc PRIVATE timercalc_win32)
target_link_options(timercalc PRIVATE -municode)

# Tests run under wine by scripts/windows-tests.sh: GoogleTest built from Debian's sources.
if(BUILD_TESTING)
  # It is built with its own flags only: neither our warnings nor warnings as errors.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  block()
    set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
    get_directory_property(our_options COMPILE_OPTIONS)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${our_options}")
  endblock()
  file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
  add_executable(win32_tests ${WIN32_TEST_SOURCES})
  target_link_libraries(win32_tests PRIVATE timercalc_win32 gtest_main version)
  target_compile_definitions(win32_tests PRIVATE TIMERCALC_VERSION="${TIMERCALC_VERSION}"
    TIMERCALC_COPYRIGHT="${TIMERCALC_COPYRIGHT}")
  target_link_options(win32_tests PRIVATE -mconsole)
  add_dependencies(win32_tests timercalc timercalc-cli)
endif()

# The zip for Windows users: both programs, the licence, the Russian manual and the command
# line's reference as plain text, each in its Windows edition. The texts are UTF-8 with a
# byte-order mark and CR LF line ends, as Notepad reads them right.
set(TIMERCALC_ZIP_NAME timercalc-${TIMERCALC_VERSION}-windows-x64)
set(TIMERCALC_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/${TIMERCALC_ZIP_NAME})
# The window has its manual; the command line's page, with W set, leaves out what only Linux has.
set(TIMERCALC_CLI_TEXT ${TIMERCALC_ZIP_DIR}/timercalc-cli.txt)
add_custom_command(
  OUTPUT ${TIMERCALC_CLI_TEXT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TIMERCALC_ZIP_DIR}
  COMMAND sh -c "{ printf '\\357\\273\\277'; groff -k -man -Tutf8 -P-cbou -rW1 \"$0\" | sed 's/$/\\r/'; } > \"$1\"" ${CMAKE_SOURCE_DIR}/docs/timercalc-cli.1 ${TIMERCALC_CLI_TEXT}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/timercalc-cli.1
  VERBATIM)

# The manual's pictures: the window and its day chart as the window's own screenshot tests take
# them under wine, in a wine prefix made once for this build folder. wine draws the title bar's
# buttons with Marlett (Debian's fonts-wine); where any of this is missing the manual goes
# without pictures rather than with stale ones.
find_program(TIMERCALC_WINE wine)
find_program(TIMERCALC_XVFB Xvfb)
find_program(TIMERCALC_CONVERT convert)
find_file(TIMERCALC_MARLETT marlett.ttf PATHS /usr/share/wine/fonts /usr/lib/wine/fonts
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
set(TIMERCALC_WINDOWS_PICTURES)
if(TIMERCALC_WINE AND TIMERCALC_XVFB AND TIMERCALC_CONVERT AND TIMERCALC_MARLETT
   AND TARGET win32_tests)
  set(prefix ${CMAKE_BINARY_DIR}/wine-prefix)
  set(folder ${CMAKE_BINARY_DIR}/manual-pictures/windows)
  set(script ${CMAKE_SOURCE_DIR}/cmake/wine_pictures.sh)
  add_custom_command(
    OUTPUT ${prefix}/made-for-timercalc
    COMMAND bash ${script} prefix ${prefix} ${TIMERCALC_MARLETT}
    COMMENT "Making the wine prefix for the manual's pictures (once)"
    VERBATIM)
  set(TIMERCALC_WINDOWS_PICTURES ${folder}/main-window.png ${folder}/day-chart.png)
  add_custom_command(
    OUTPUT ${TIMERCALC_WINDOWS_PICTURES}
    COMMAND bash ${script} shoot ${prefix} $<TARGET_FILE:win32_tests> ${folder}
    DEPENDS win32_tests ${prefix}/made-for-timercalc ${script}
    COMMENT "Taking the manual's pictures of the window under wine"
    VERBATIM)
else()
  message(STATUS "The Windows manual is made without pictures of the window: they need wine, "
                 "Xvfb, ImageMagick's convert and wine's Marlett font (fonts-wine), and the tests")
endif()

# The Russian manual, Windows edition, beside the programs; F1 in the window opens it.
include(cmake/manual.cmake)
set(TIMERCALC_MANUAL ${TIMERCALC_ZIP_DIR}/Руководство.html)
timercalc_manual(windows ${TIMERCALC_MANUAL} PICTURES ${TIMERCALC_WINDOWS_PICTURES})
set(TIMERCALC_ZIP ${CMAKE_BINARY_DIR}/${TIMERCALC_ZIP_NAME}.zip)
# Packed by name, so that nothing an older build left in the folder goes in.
set(TIMERCALC_ZIP_FILES timercalc.exe timercalc-cli.exe LICENSE.txt timercalc-cli.txt
    Руководство.html)
list(TRANSFORM TIMERCALC_ZIP_FILES PREPEND ${TIMERCALC_ZIP_NAME}/ OUTPUT_VARIABLE zip_entries)
add_custom_command(
  OUTPUT ${TIMERCALC_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TIMERCALC_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:timercalc> $<TARGET_FILE:timercalc-cli>
          ${TIMERCALC_ZIP_DIR}
  COMMAND sh -c "{ printf '\\357\\273\\277'; sed 's/$/\\r/' \"$0\"; } > \"$1\""
          ${CMAKE_SOURCE_DIR}/LICENSE ${TIMERCALC_ZIP_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TIMERCALC_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${TIMERCALC_ZIP} --format=zip ${zip_entries}
  DEPENDS timercalc timercalc-cli ${CMAKE_SOURCE_DIR}/LICENSE ${TIMERCALC_CLI_TEXT}
          ${TIMERCALC_MANUAL}
  COMMENT "Packing ${TIMERCALC_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${TIMERCALC_ZIP})

# The installer of the zip's programs, licence and manual (packaging/timercalc.wxs), as
# `version`: timercalc-<version>-x64.msi. wixl takes its files relative to where it runs, reads
# its arguments in the locale's encoding (UTF-8 here, for the manual's name), and loses the
# Russian texts of the tables, which msi_texts.py puts back.
function(timercalc_msi version output)
  file(RELATIVE_PATH files ${CMAKE_BINARY_DIR} ${TIMERCALC_ZIP_DIR})
  file(RELATIVE_PATH staged ${CMAKE_BINARY_DIR} ${output}.manual.html)
  get_filename_component(folder ${output} DIRECTORY)
  set(wxs ${CMAKE_SOURCE_DIR}/packaging/timercalc.wxs)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${output} ${output}.part
    # A source path of wixl's must be ASCII: the manual goes in under a name of that kind.
    COMMAND ${CMAKE_COMMAND} -E copy ${TIMERCALC_MANUAL} ${output}.manual.html
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 wixl -a x64 -D Version=${version}
            -D Publisher=${TIMERCALC_PUBLISHER} -D Homepage=${TIMERCALC_HOMEPAGE}
            -D BinDir=${files} -D ManualFile=${staged}
            -D LicenseFile=${files}/LICENSE.txt -D CliText=${files}/timercalc-cli.txt
            -D IconFile=win32/icon.ico -o ${output}.part ${wxs}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            python3 ${CMAKE_SOURCE_DIR}/packaging/msi_texts.py ${wxs} ${output}.part
    COMMAND python3 ${CMAKE_SOURCE_DIR}/packaging/msi_same_version.py ${output}.part
    COMMAND ${CMAKE_COMMAND} -E rm ${output}.manual.html
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.part ${output}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${TIMERCALC_ZIP} ${CMAKE_BINARY_DIR}/win32/icon.ico ${wxs}
            ${CMAKE_SOURCE_DIR}/packaging/msi_texts.py
            ${CMAKE_SOURCE_DIR}/packaging/msi_same_version.py
    COMMENT "Building ${output}"
    VERBATIM)
endfunction()
set(TIMERCALC_MSI ${CMAKE_BINARY_DIR}/timercalc-${TIMERCALC_VERSION}-x64.msi)
timercalc_msi(${TIMERCALC_VERSION} ${TIMERCALC_MSI})
add_custom_target(windows_msi ALL DEPENDS ${TIMERCALC_MSI})
# For the upgrade test only: the same installer as an older version.
set(TIMERCALC_MSI_OLDER ${CMAKE_BINARY_DIR}/older/timercalc-0.0.1-x64.msi)
timercalc_msi(0.0.1 ${TIMERCALC_MSI_OLDER})
add_custom_target(windows_msi_older DEPENDS ${TIMERCALC_MSI_OLDER})
# And the same version built again, as a rebuild gives it: another ProductCode.
set(TIMERCALC_MSI_REBUILT ${CMAKE_BINARY_DIR}/rebuilt/timercalc-${TIMERCALC_VERSION}-x64.msi)
timercalc_msi(${TIMERCALC_VERSION} ${TIMERCALC_MSI_REBUILT})
add_custom_target(windows_msi_rebuilt DEPENDS ${TIMERCALC_MSI_REBUILT})
