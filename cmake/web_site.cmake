# Puts the web site together: the page, its script and manifest, the program's
# files with the package of the board's second set of pictures, the two icons
# and the three a phone cuts to its own shape, and the offline worker with the
# list of every file of the site and a cache name made from their contents (a
# new build fills a new cache and the old one is dropped).
#
#   cmake -DSITE_DIR=<out> -DSHELL_DIR=<repo>/web -DBUILD_OUTPUTS=<dir with twinpath.js/.wasm/.data>
#         -DICON_192=<png> -DICON_512=<png> -DMASKABLE_DIR=<dir with maskable-{180,192,512}.png>
#         [-DPAGE_TEXTS=<the page's translations, as tools/page_texts.py writes them>]
#         [-DFONT_PACKAGES=<twinpath-<font>.js and .data files, comma-separated>]
#         [-DMUSIC_PACKAGE=<twinpath-music.js and .data, comma-separated>]
#         -P cmake/web_site.cmake
#
# The page's script of texts (page_texts.js) goes into index.html in place of
# the tag that names it, with the translations in its table; without
# PAGE_TEXTS the page reads English.
#
# The font packages go beside the program and count in the cache's name, but
# the worker does not list them: only a player whose language is drawn in one
# downloads it, and the worker keeps it then.
#
# Files already in SITE_DIR that are not part of the site are left alone and
# not listed.

foreach(_var SITE_DIR SHELL_DIR BUILD_OUTPUTS ICON_192 ICON_512 MASKABLE_DIR)
  if(NOT DEFINED ${_var} OR "${${_var}}" STREQUAL "")
    message(FATAL_ERROR "web_site: ${_var} is not set")
  endif()
endforeach()

get_filename_component(_site "${SITE_DIR}" ABSOLUTE)
get_filename_component(_shell "${SHELL_DIR}" ABSOLUTE)
get_filename_component(_outputs "${BUILD_OUTPUTS}" ABSOLUTE)
if(_site STREQUAL _shell OR _site STREQUAL _outputs)
  message(FATAL_ERROR "web_site: SITE_DIR must be a folder of its own, not ${_site}")
endif()

# Site path -> source, in the order the worker lists them.
set(_names
  index.html
  shell.js
  manifest.webmanifest
  twinpath.js
  twinpath.wasm
  twinpath.data
  twinpath-h.js
  twinpath-h.data
  icons/icon-192.png
  icons/icon-512.png
  icons/maskable-180.png
  icons/maskable-192.png
  icons/maskable-512.png)
set(_sources
  "${_outputs}/index.html"
  "${_shell}/shell.js"
  "${_shell}/manifest.webmanifest"
  "${_outputs}/twinpath.js"
  "${_outputs}/twinpath.wasm"
  "${_outputs}/twinpath.data"
  "${_outputs}/twinpath-h.js"
  "${_outputs}/twinpath-h.data"
  "${ICON_192}"
  "${ICON_512}"
  "${MASKABLE_DIR}/maskable-180.png"
  "${MASKABLE_DIR}/maskable-192.png"
  "${MASKABLE_DIR}/maskable-512.png")
set(_worker_template "${_shell}/sw.js")

# The page with its texts inside.
foreach(_source IN ITEMS "${_shell}/index.html" "${_shell}/page_texts.js")
  if(NOT EXISTS "${_source}")
    message(FATAL_ERROR "web_site: missing ${_source}")
  endif()
endforeach()
file(READ "${_shell}/index.html" _page)
file(READ "${_shell}/page_texts.js" _page_script)
set(_table "{}")
if(DEFINED PAGE_TEXTS AND NOT PAGE_TEXTS STREQUAL "")
  file(READ "${PAGE_TEXTS}" _table)
endif()
string(REPLACE "</" "<\\/" _table "${_table}") # nothing in it closes the script
set(_marker "/* translations */ {}")
string(FIND "${_page_script}" "${_marker}" _at)
set(_tag "<script src=\"page_texts.js\"></script>")
string(FIND "${_page}" "${_tag}" _tag_at)
if(_at LESS 0 OR _tag_at LESS 0)
  message(FATAL_ERROR "web_site: page_texts.js has no table (${_marker}) or index.html does not name it")
endif()
string(REPLACE "${_marker}" "${_table}" _page_script "${_page_script}")
string(REPLACE "${_tag}" "<script>\n${_page_script}</script>" _page "${_page}")
file(WRITE "${_outputs}/index.html" "${_page}")

foreach(_source IN LISTS _sources ITEMS "${_worker_template}")
  if(NOT EXISTS "${_source}" OR IS_DIRECTORY "${_source}")
    message(FATAL_ERROR "web_site: missing ${_source}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${_site}/icons")
set(_digest_input "")
set(_listed "")
list(LENGTH _names _count)
math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
  list(GET _names ${_i} _name)
  list(GET _sources ${_i} _source)
  file(SHA256 "${_source}" _hash)
  configure_file("${_source}" "${_site}/${_name}" COPYONLY)
  string(APPEND _digest_input "${_name} ${_hash}\n")
  list(APPEND _listed "${_name}")
endforeach()
string(REPLACE "," ";" _font_packages "${FONT_PACKAGES}")
string(REPLACE "," ";" _music_package "${MUSIC_PACKAGE}")
foreach(_source IN LISTS _font_packages _music_package)
  if(NOT EXISTS "${_source}")
    message(FATAL_ERROR "web_site: missing ${_source}")
  endif()
  get_filename_component(_name "${_source}" NAME)
  file(SHA256 "${_source}" _hash)
  configure_file("${_source}" "${_site}/${_name}" COPYONLY)
  string(APPEND _digest_input "${_name} ${_hash}\n")
endforeach()
file(SHA256 "${_worker_template}" _worker_hash)
string(APPEND _digest_input "sw.js ${_worker_hash}\n")

string(SHA256 _digest "${_digest_input}")
string(SUBSTRING "${_digest}" 0 16 TWINPATH_BUILD_ID)
# The template holds ['@TWINPATH_SITE_FILES@']: the names go in between quotes.
string(REPLACE ";" "', '" TWINPATH_SITE_FILES "${_listed}")
configure_file("${_worker_template}" "${_site}/sw.js" @ONLY)

message(STATUS "web_site: ${_site} (build ${TWINPATH_BUILD_ID})")
