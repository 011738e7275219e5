# The Russian user's manual: one source, docs/manual/manual.md, made by pandoc at build time into
# each platform's edition (windows, linux, web and the man page; a block marked `::: windows` and
# so on stays only in its own). The HTML carries its pictures inside, so it stands alone wherever
# it is copied.
include_guard(GLOBAL)
# TIMERCALC_MANUAL: AUTO builds it when pandoc is found, ON requires pandoc, OFF leaves it out.
# The Windows and web editions carry it inside their zips, so there AUTO means ON.
set(TIMERCALC_MANUAL AUTO CACHE STRING "Build the Russian manual with pandoc: AUTO, ON or OFF")
set_property(CACHE TIMERCALC_MANUAL PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${TIMERCALC_MANUAL}" TIMERCALC_MANUAL_MODE)
if(NOT TIMERCALC_MANUAL_MODE MATCHES "^(AUTO|ON|OFF)$")
  message(FATAL_ERROR "TIMERCALC_MANUAL is AUTO, ON or OFF, not \"${TIMERCALC_MANUAL}\"")
endif()
if((WIN32 OR EMSCRIPTEN) AND TIMERCALC_MANUAL_MODE STREQUAL "OFF")
  message(FATAL_ERROR "The Windows and web builds carry the manual: TIMERCALC_MANUAL=OFF is for Linux")
endif()
set(TIMERCALC_MANUAL_BUILT OFF)
if(TIMERCALC_MANUAL_MODE STREQUAL "ON" OR WIN32 OR EMSCRIPTEN)
  find_program(TIMERCALC_PANDOC pandoc REQUIRED)
  set(TIMERCALC_MANUAL_BUILT ON)
elseif(TIMERCALC_MANUAL_MODE STREQUAL "AUTO")
  find_program(TIMERCALC_PANDOC pandoc)
  if(TIMERCALC_PANDOC)
    set(TIMERCALC_MANUAL_BUILT ON)
  else()
    message(NOTICE "pandoc not found: the Russian manual and its man page are not built "
                   "(install pandoc, or pass -DTIMERCALC_MANUAL=OFF to leave them out knowingly)")
  endif()
endif()
file(GLOB TIMERCALC_MANUAL_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual/*)

# The Linux edition's pictures: the Qt window rendered offscreen by qt/tools/manual_pictures.cpp,
# as the GUI tests render it, so they always show the window as built.
function(timercalc_qt_manual_pictures out)
  set(folder ${CMAKE_BINARY_DIR}/manual-pictures/linux)
  set(pictures ${folder}/main-window.png ${folder}/day-chart.png)
  if(NOT TARGET timercalc_manual_pictures)
    add_executable(timercalc_manual_pictures ${CMAKE_SOURCE_DIR}/qt/tools/manual_pictures.cpp)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    target_link_libraries(timercalc_manual_pictures PRIVATE timercalc_qt Qt6::Test)
    set_target_properties(timercalc_manual_pictures PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    add_custom_command(
      OUTPUT ${pictures}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
              $<TARGET_FILE:timercalc_manual_pictures> ${folder}
      DEPENDS timercalc_manual_pictures
      COMMENT "Rendering the manual's pictures of the window"
      VERBATIM)
  endif()
  set(${out} ${pictures} PARENT_SCOPE)
endfunction()

# timercalc_manual(EDITION OUTPUT [PICTURES files...] [pandoc options...]): HTML, or for OUTPUT
# *.1 the man page. The windows and linux editions show the window in PICTURES, all in one folder
# (the linux edition's are rendered here when none are given); without them the manual has no
# pictures, never stale ones. pandoc writes a man page's Cyrillic as \[uXXXX] escapes, which
# man's indexer cannot read: they become UTF-8 again.
function(timercalc_manual edition output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" PICTURES)
  set(pictures ${arg_PICTURES})
  if(edition STREQUAL "linux" AND NOT pictures AND TARGET timercalc_qt)
    timercalc_qt_manual_pictures(pictures)
  endif()
  set(shown -M pictures=no)
  if(pictures)
    list(GET pictures 0 first)
    get_filename_component(folder ${first} DIRECTORY)
    set(shown --resource-path ${folder})
  endif()
  set(pandoc ${TIMERCALC_PANDOC} ${CMAKE_SOURCE_DIR}/docs/manual/manual.md
      --lua-filter ${CMAKE_SOURCE_DIR}/docs/manual/edition.lua -M edition=${edition}
      -M "footer=timercalc ${PROJECT_VERSION}" -M date=${TIMERCALC_RELEASE_DATE}
      ${shown} ${arg_UNPARSED_ARGUMENTS})
  if(output MATCHES "\\.1$")
    set(make ${pandoc} -M title=TIMERCALC -M section=1 "-M" "header=Руководство пользователя"
        -s -t man -o ${output}.escaped
        COMMAND perl -CSD -pe "s/\\\\\\[u([0-9A-F]{4})\\]/chr(hex($1))/ge" ${output}.escaped
        > ${output}
        COMMAND ${CMAKE_COMMAND} -E rm ${output}.escaped)
  else()
    set(make ${pandoc} -s --self-contained -t html5 -o ${output})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${make}
    DEPENDS ${TIMERCALC_MANUAL_INPUTS} ${pictures}
    COMMENT "The manual, ${edition} edition: ${output}"
    VERBATIM)
endfunction()
