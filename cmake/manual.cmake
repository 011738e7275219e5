# The Russian user's manual: one source, docs/manual/manual.md, made by pandoc at build time into
# each platform's edition (windows, linux, web and the man page; a block marked `::: windows` and
# so on stays only in its own). The HTML carries its pictures inside, so it stands alone wherever
# it is copied.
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

# timercalc_manual(EDITION OUTPUT [pandoc options...]): HTML, or for OUTPUT *.1 the man page. pandoc writes a man
# page's Cyrillic as \[uXXXX] escapes, which man's indexer cannot read: they become UTF-8 again.
function(timercalc_manual edition output)
  set(pandoc ${TIMERCALC_PANDOC} ${CMAKE_SOURCE_DIR}/docs/manual/manual.md
      --lua-filter ${CMAKE_SOURCE_DIR}/docs/manual/edition.lua -M edition=${edition}
      -M "footer=timercalc ${PROJECT_VERSION}" -M date=${TIMERCALC_RELEASE_DATE}
      --resource-path ${CMAKE_SOURCE_DIR}/docs/manual:${CMAKE_SOURCE_DIR}/docs ${ARGN})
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
    DEPENDS ${TIMERCALC_MANUAL_INPUTS}
    COMMENT "The manual, ${edition} edition: ${output}"
    VERBATIM)
endfunction()
