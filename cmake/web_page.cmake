# Writes a page from web/shell.html: the styles inline, the manual's body (from the manual's web
# edition) in its panel, and the script inline (INLINE=ON, the one self-contained file) or as a
# file beside the page (INLINE=OFF, the site, which also names its manifest: file:// has no
# service worker, so only the site installs).
# SKELETON is the window's markup to show until the script has started, ROOT_STYLE the properties
# the script sets on the document's root, for the styles to have them before (web/tools/skeleton.js).
# cmake -DSHELL=.. -DSTYLE=.. -DMANUAL=.. -DSCRIPT=.. -DSKELETON=.. -DROOT_STYLE=.. -DINLINE=ON|OFF
#       -DOUTPUT=.. -P web_page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SHELL} page)
file(READ ${ROOT_STYLE} root_style)
file(READ ${STYLE} style)
string(PREPEND style "${root_style}")
file(READ ${SKELETON} skeleton)
file(READ ${MANUAL} manual)
string(FIND "${manual}" "<body>" body_start)
string(FIND "${manual}" "</body>" body_end)
if(body_start EQUAL -1 OR body_end EQUAL -1)
  message(FATAL_ERROR "${MANUAL} has no body")
endif()
math(EXPR body_start "${body_start} + 6")
math(EXPR body_length "${body_end} - ${body_start}")
string(SUBSTRING "${manual}" ${body_start} ${body_length} manual)
if(INLINE)
  file(READ ${SCRIPT} script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} holds \"</script\" and cannot stand inside the page")
  endif()
  set(script "<script>\n${script}\n</script>")
  set(head "")
  # Everything is inside: no request at all after the page has loaded.
  set(csp "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; img-src data: blob:")
else()
  set(script "<script src=\"timercalc.js\"></script>")
  set(head "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<meta name=\"theme-color\" content=\"#f0f0f0\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">")
  set(csp "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; style-src 'unsafe-inline'; img-src 'self' data: blob:")
endif()
# Placeholders replaced in one pass each; the script goes last, so nothing in it is taken for one.
string(REPLACE "@CSP@" "${csp}" page "${page}")
string(REPLACE "@HEAD@" "${head}" page "${page}")
string(REPLACE "@WINDOW@" "${skeleton}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@MANUAL@" "${manual}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
