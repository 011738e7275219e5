# The Russian user's manual: one source, docs/manual/manual.md, made by pandoc at build time into
# each platform's edition (windows, linux, web and the man page; a block marked `::: windows` and
# so on stays only in its own). The HTML carries its pictures inside, so it stands alone wherever
# it is copied.
find_program(TIMERCALC_PANDOC pandoc REQUIRED)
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
