# Checks every catalogue under PO_DIR with `msgfmt --check`: the header, the
# plural forms and the format directives of each translation against its
# English text. Run by CTest: cmake -DMSGFMT=... -DPO_DIR=... -P check_catalogues.cmake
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
