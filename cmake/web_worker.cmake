# Writes site/sw.js from web/sw.js, its cache named after the hash of the files it keeps.
# cmake -DTEMPLATE=.. -DSITE=.. -P web_worker.cmake
cmake_minimum_required(VERSION 3.25)
set(joined "")
foreach(f index.html timercalc.js timercalc.wasm manifest.webmanifest icon-192.png icon-512.png icon.svg)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND joined "${h}")
endforeach()
string(SHA256 version "${joined}")
string(SUBSTRING "${version}" 0 16 version)
file(READ ${TEMPLATE} worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
