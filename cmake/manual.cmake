# The Russian user's manual: one source, docs/manual/manual.md, made by pandoc at build time into
# each platform's edition (windows, linux, web and the man page; a block marked `::: windows` and
# so on stays only in its own). The HTML carries its pictures inside, so it stands alone wherever
# it is copied.
include_guard(GLOBAL)
find_program(TIMERCALC_PANDOC pandoc REQUIRED)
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
