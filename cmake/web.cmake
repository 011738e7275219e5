# The page, built with emscripten by scripts/web.sh: timercalc.html, one self-contained file
# (WebAssembly, script, icon and styles inside); site/ with index.html, timercalc.js and
# timercalc.wasm for a static server, installable and usable offline; and the zip of both.
# No C++ exception is caught anywhere in the program: a throw is a fault that ends it, as an
# uncaught one would. So the WebAssembly is built without exception handling, which also keeps
# out the legacy exception instructions that Firefox warns are deprecated.
set(TIMERCALC_WEB_FLAGS -sDISABLE_EXCEPTION_CATCHING=1)

set(TIMERCALC_WEB_EXPORTS
  _main _malloc _free _tc_user_edit _tc_user_caret _tc_user_click _tc_timer_tick _tc_hand_in _tc_day_chart)
string(REPLACE ";" "," TIMERCALC_WEB_EXPORTS "${TIMERCALC_WEB_EXPORTS}")
set(TIMERCALC_WEB_SOURCES
  ${CMAKE_SOURCE_DIR}/web/library.js ${CMAKE_SOURCE_DIR}/web/pre.js
  ${CMAKE_SOURCE_DIR}/web/page.js)
# embind gives the page the core's functions by name, their rectangles as objects; without
# dynamic execution, as the page's policy evaluates no string as script. The stack is named: the
# network's depth guard (4000 nested fires) must stop a loop before a smaller default stack ends.
set(TIMERCALC_WEB_LINK
  ${TIMERCALC_WEB_FLAGS} --bind -sDYNAMIC_EXECUTION=0 -sTOTAL_STACK=5242880
  -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=${TIMERCALC_WEB_EXPORTS}"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--post-js ${CMAKE_SOURCE_DIR}/web/page.js")

# The same objects linked twice: with the WebAssembly inside the script, and beside it.
add_library(timercalc_web OBJECT web/app.cpp)
target_link_libraries(timercalc_web PUBLIC timercalc_core)
foreach(kind single site)
  add_executable(timercalc_${kind} $<TARGET_OBJECTS:timercalc_web>)
  target_link_libraries(timercalc_${kind} PRIVATE timercalc_core)
  target_link_options(timercalc_${kind} PRIVATE ${TIMERCALC_WEB_LINK})
  set_target_properties(timercalc_${kind} PROPERTIES
    OUTPUT_NAME timercalc RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-${kind}
    LINK_DEPENDS "${TIMERCALC_WEB_SOURCES}")
endforeach()
target_link_options(timercalc_single PRIVATE -sSINGLE_FILE=1
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/single.js")
set_property(TARGET timercalc_single APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/single.js)

# The pages around the script, with the manual's web edition in its panel.
include(cmake/manual.cmake)
set(TIMERCALC_WEB_MANUAL ${CMAKE_BINARY_DIR}/manual/web.html)
timercalc_manual(web ${TIMERCALC_WEB_MANUAL} --id-prefix=manual-)  # no id of the page's taken

# The window's first look, as static markup, and the window's size for the styles: the
# self-contained script run once under node, which also checks the names web/page.js uses.
find_program(TIMERCALC_NODE NAMES node nodejs REQUIRED)
set(TIMERCALC_SKELETON ${CMAKE_BINARY_DIR}/skeleton.html)
set(TIMERCALC_ROOT_STYLE ${CMAKE_BINARY_DIR}/skeleton-root.css)
add_custom_command(
  OUTPUT ${TIMERCALC_SKELETON} ${TIMERCALC_ROOT_STYLE}
  COMMAND ${TIMERCALC_NODE} ${CMAKE_SOURCE_DIR}/web/tools/skeleton.js
          ${CMAKE_BINARY_DIR}/link-single/timercalc.js ${CMAKE_SOURCE_DIR}/web/page.js
          ${TIMERCALC_SKELETON} ${TIMERCALC_ROOT_STYLE}
  DEPENDS timercalc_single ${CMAKE_SOURCE_DIR}/web/tools/skeleton.js
  COMMENT "Writing the window's first look"
  VERBATIM)

set(TIMERCALC_WEB_PAGE_INPUTS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/page.css
  ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake ${TIMERCALC_WEB_MANUAL} ${TIMERCALC_SKELETON}
  ${TIMERCALC_ROOT_STYLE})
set(TIMERCALC_HTML ${CMAKE_BINARY_DIR}/timercalc.html)
set(TIMERCALC_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${TIMERCALC_HTML}
  COMMAND ${CMAKE_COMMAND} -DSHELL=${CMAKE_SOURCE_DIR}/web/shell.html
          -DSTYLE=${CMAKE_SOURCE_DIR}/web/page.css -DMANUAL=${TIMERCALC_WEB_MANUAL}
          -DSCRIPT=${CMAKE_BINARY_DIR}/link-single/timercalc.js -DSKELETON=${TIMERCALC_SKELETON}
          -DROOT_STYLE=${TIMERCALC_ROOT_STYLE}
          -DINLINE=ON -DOUTPUT=${TIMERCALC_HTML} -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  DEPENDS timercalc_single ${TIMERCALC_WEB_PAGE_INPUTS}
  COMMENT "Writing timercalc.html"
  VERBATIM)
# The site installs as an app: its manifest, its icons (drawn on the build machine from the icon's
# shape table) and a service worker that keeps all of it for use with no network.
set(TIMERCALC_SITE_ICONS_TOOL_SOURCES
  ${CMAKE_SOURCE_DIR}/web/tools/write_site_icons.cpp ${CMAKE_SOURCE_DIR}/resources/icon_drawing.cpp)
set(TIMERCALC_SITE_ICONS
  ${TIMERCALC_SITE}/icon-192.png ${TIMERCALC_SITE}/icon-512.png ${TIMERCALC_SITE}/icon.svg)
add_custom_command(
  OUTPUT ${TIMERCALC_SITE_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools ${TIMERCALC_SITE}
  COMMAND ${TIMERCALC_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}
          ${TIMERCALC_SITE_ICONS_TOOL_SOURCES} -lz -o ${CMAKE_BINARY_DIR}/tools/write_site_icons
  COMMAND ${CMAKE_BINARY_DIR}/tools/write_site_icons ${TIMERCALC_SITE}
  DEPENDS ${TIMERCALC_SITE_ICONS_TOOL_SOURCES} ${CMAKE_SOURCE_DIR}/resources/bitmap.h
  COMMENT "Rendering the site's icons"
  VERBATIM)
set(TIMERCALC_SITE_FILES
  ${TIMERCALC_SITE}/index.html ${TIMERCALC_SITE}/timercalc.js ${TIMERCALC_SITE}/timercalc.wasm
  ${TIMERCALC_SITE}/manifest.webmanifest ${TIMERCALC_SITE_ICONS} ${TIMERCALC_SITE}/sw.js)
add_custom_command(
  OUTPUT ${TIMERCALC_SITE}/index.html ${TIMERCALC_SITE}/timercalc.js ${TIMERCALC_SITE}/timercalc.wasm
         ${TIMERCALC_SITE}/manifest.webmanifest ${TIMERCALC_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TIMERCALC_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/link-site/timercalc.js
          ${CMAKE_BINARY_DIR}/link-site/timercalc.wasm
          ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${TIMERCALC_SITE}
  COMMAND ${CMAKE_COMMAND} -DSHELL=${CMAKE_SOURCE_DIR}/web/shell.html
          -DSTYLE=${CMAKE_SOURCE_DIR}/web/page.css -DMANUAL=${TIMERCALC_WEB_MANUAL}
          -DSCRIPT=timercalc.js -DINLINE=OFF -DSKELETON=${TIMERCALC_SKELETON}
          -DROOT_STYLE=${TIMERCALC_ROOT_STYLE}
          -DOUTPUT=${TIMERCALC_SITE}/index.html -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js -DSITE=${TIMERCALC_SITE}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  DEPENDS timercalc_site ${TIMERCALC_WEB_PAGE_INPUTS} ${TIMERCALC_SITE_ICONS}
          ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js
          ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  COMMENT "Writing site/"
  VERBATIM)

if(NOT TIMERCALC_VERSION)
  set(TIMERCALC_VERSION ${PROJECT_VERSION})
endif()
set(TIMERCALC_WEB_ZIP_NAME timercalc-${TIMERCALC_VERSION}-web)
set(TIMERCALC_WEB_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/${TIMERCALC_WEB_ZIP_NAME})
set(TIMERCALC_WEB_ZIP ${CMAKE_BINARY_DIR}/${TIMERCALC_WEB_ZIP_NAME}.zip)
# For the page's users: the page, the site, the Russian manual (the page's edition, also in its
# panel) and the licence.
add_custom_command(
  OUTPUT ${TIMERCALC_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TIMERCALC_WEB_ZIP_DIR} ${TIMERCALC_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TIMERCALC_WEB_ZIP_DIR}/site
  COMMAND ${CMAKE_COMMAND} -E copy ${TIMERCALC_HTML} ${TIMERCALC_WEB_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TIMERCALC_WEB_MANUAL} ${TIMERCALC_WEB_ZIP_DIR}/Руководство.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${TIMERCALC_WEB_ZIP_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${TIMERCALC_SITE_FILES} ${TIMERCALC_WEB_ZIP_DIR}/site
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${TIMERCALC_WEB_ZIP} --format=zip ${TIMERCALC_WEB_ZIP_NAME}
  DEPENDS ${TIMERCALC_HTML} ${TIMERCALC_SITE_FILES} ${TIMERCALC_WEB_MANUAL}
          ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${TIMERCALC_WEB_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${TIMERCALC_HTML} ${TIMERCALC_SITE}/index.html
                  ${TIMERCALC_WEB_ZIP})
