# The translations: po/twinpath.pot is the template of every text the player
# reads, taken from the sources by xgettext (`cmake --build build --target pot`);
# po/<lang>.po holds one language's texts, and each language named in
# po/LINGUAS is compiled, checked, into the assets as Locale/<lang>.mo, which
# the desktop program and the browser version read alike.
# Included by tools/CMakeLists.txt, which gathers the asset outputs.

find_program(TWINPATH_MSGFMT msgfmt DOC "gettext's msgfmt, which compiles the catalogues")
find_program(TWINPATH_XGETTEXT xgettext DOC "gettext's xgettext, which writes the template")
if(NOT TWINPATH_MSGFMT OR NOT TWINPATH_XGETTEXT)
  message(FATAL_ERROR "msgfmt and xgettext not found: install the gettext package.")
endif()

set(TWINPATH_PO_DIR ${CMAKE_SOURCE_DIR}/po)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TWINPATH_PO_DIR}/LINGUAS)
file(STRINGS ${TWINPATH_PO_DIR}/LINGUAS _linguas REGEX "^[^#]")
string(REPLACE " " ";" _linguas "${_linguas}")
list(FILTER _linguas EXCLUDE REGEX "^$")
set(TWINPATH_LINGUAS ${_linguas} CACHE INTERNAL "The languages the game ships")

foreach(_lang IN LISTS TWINPATH_LINGUAS)
  set(_out ${TWINPATH_ASSET_DIR}/Locale/${_lang}.mo)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TWINPATH_ASSET_DIR}/Locale
    COMMAND ${TWINPATH_MSGFMT} --check --output-file=${_out}.part ${TWINPATH_PO_DIR}/${_lang}.po
    COMMAND ${CMAKE_COMMAND} -E rename ${_out}.part ${_out}
    DEPENDS ${TWINPATH_PO_DIR}/${_lang}.po
    COMMENT "Compiling the ${_lang} catalogue"
    VERBATIM)
  list(APPEND _asset_outputs ${_out})
endforeach()

# The template, from the calls that read a text in the player's language
# (engine/catalogue.h), the web page's scripts, the launcher entry and the
# metainfo. File names are given from the source folder, so the
# template's references stay the same on every machine.
file(GLOB_RECURSE _pot_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(SORT _pot_sources)
# Each run of xgettext writes the header anew.
set(_pot_header --add-comments=TRANSLATORS: --package-name=Twinpath --package-version=${PROJECT_VERSION}
    --msgid-bugs-address=https://twinpath.app)
set(_page_sources web/page_texts.js web/shell.js src/platform/web/twinpath_pre.js)
set(_desktop_sources desktop/app.twinpath.Twinpath.desktop desktop/app.twinpath.Twinpath.metainfo.xml.in)
add_custom_target(pot
  COMMAND ${TWINPATH_XGETTEXT} --language=C++ --from-code=UTF-8 --force-po --sort-by-file
          --keyword --keyword=tr --keyword=trn:1,2 --keyword=trc:1c,2 --keyword=trnc:1c,2,3 --keyword=trMark
          ${_pot_header} --output=po/twinpath.pot ${_pot_sources}
  # The web page's own texts, read through twinpathText('...').
  COMMAND ${TWINPATH_XGETTEXT} --language=JavaScript --from-code=UTF-8 --join-existing --sort-by-file
          --keyword --keyword=twinpathText ${_pot_header} --output=po/twinpath.pot ${_page_sources}
  # The launcher entry's name, comment and keywords, and the metainfo's summary and description.
  COMMAND ${TWINPATH_XGETTEXT} --from-code=UTF-8 --join-existing --sort-by-file ${_pot_header}
          --output=po/twinpath.pot ${_desktop_sources}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Writing po/twinpath.pot from the sources"
  VERBATIM)
