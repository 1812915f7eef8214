# Checks every catalogue under PO_DIR with `msgfmt --check`: the header, the
# plural forms and the format directives of each translation against its
# English text; and with `msgcmp`, that each language named in PO_DIR/LINGUAS
# translates every message of the template, PO_DIR/twinpath.pot (a message
# left untranslated or fuzzy counts as missing). Run by CTest:
# cmake -DMSGFMT=... -DMSGCMP=... -DPO_DIR=... -P check_catalogues.cmake
file(GLOB _catalogues ${PO_DIR}/*.po)
if(NOT _catalogues)
  message(FATAL_ERROR "no catalogues in ${PO_DIR}")
endif()
set(_failed "")
foreach(_po IN LISTS _catalogues)
  execute_process(COMMAND ${MSGFMT} --check --output-file=/dev/null ${_po}
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message("${_err}")
    list(APPEND _failed ${_po})
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "msgfmt --check fails on: ${_failed}")
endif()

file(STRINGS ${PO_DIR}/LINGUAS _linguas REGEX "^[^#]")
string(REPLACE " " ";" _linguas "${_linguas}")
list(FILTER _linguas EXCLUDE REGEX "^$")
foreach(_lang IN LISTS _linguas)
  if(NOT EXISTS ${PO_DIR}/${_lang}.po)
    message("po/LINGUAS names ${_lang}, which has no po/${_lang}.po")
    list(APPEND _failed ${_lang})
    continue()
  endif()
  execute_process(COMMAND ${MSGCMP} ${PO_DIR}/${_lang}.po ${PO_DIR}/twinpath.pot
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message("${_err}")
    list(APPEND _failed ${_lang})
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "these catalogues lack messages of the template: ${_failed}")
endif()
