# The launcher entry, the software centre's metainfo, the icons and the
# screenshots the metainfo shows, built into ${CMAKE_BINARY_DIR}/desktop and
# installed where desktops look for them.

include(GNUInstallDirs)

set(TWINPATH_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
set(_desktop_source ${CMAKE_SOURCE_DIR}/desktop)
set(TWINPATH_RELEASE_DATE 2026-12-24 CACHE STRING "The date of this version's release, YYYY-MM-DD")
# The metainfo's screenshots must be web addresses: the build's screenshots,
# installed under share/twinpath/screenshots, are published there.
set(TWINPATH_SCREENSHOT_URL https://twinpath.app/screenshots/${PROJECT_VERSION}
    CACHE STRING "Where the screenshots of the metainfo are published")
set(TWINPATH_SCREENSHOT_WIDTH 540)
set(TWINPATH_SCREENSHOT_HEIGHT 960)

# Both carry their texts in every language of po/LINGUAS, merged by msgfmt
# from the same catalogues as the game's (their English texts are in the
# template, po/twinpath.pot).
set(_po_dir ${CMAKE_SOURCE_DIR}/po)
set(_linguas_po ${_po_dir}/LINGUAS)
foreach(_lang IN LISTS TWINPATH_LINGUAS)
  list(APPEND _linguas_po ${_po_dir}/${_lang}.po)
endforeach()
set(_entry ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.desktop)
# One language at a time, each merged into what the one before left: the
# entry names a language as a locale does (pt_BR; Simplified Chinese as zh_CN).
set(_from ${_desktop_source}/app.twinpath.Twinpath.desktop)
set(_merges "")
foreach(_lang IN LISTS TWINPATH_LINGUAS)
  string(REPLACE "-" "_" _locale ${_lang})
  string(REPLACE "zh_Hans" "zh_CN" _locale ${_locale})
  list(APPEND _merges COMMAND ${TWINPATH_MSGFMT} --desktop --template=${_from} --locale=${_locale}
       --output-file=${_entry}.${_lang} ${_po_dir}/${_lang}.po)
  set(_from ${_entry}.${_lang})
endforeach()
add_custom_command(
  OUTPUT ${_entry}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TWINPATH_DESKTOP_DIR}
  ${_merges}
  COMMAND ${CMAKE_COMMAND} -E copy ${_from} ${_entry}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${_entry}.part ${_entry}
  DEPENDS ${_desktop_source}/app.twinpath.Twinpath.desktop ${_linguas_po}
  COMMENT "Translating the launcher entry"
  VERBATIM)
# The metainfo with this build's version, date and addresses, then its texts.
# msgfmt finds the metainfo's rules of translation by its file name.
set(_metainfo ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.metainfo.xml)
set(_metainfo_english ${TWINPATH_DESKTOP_DIR}/english/app.twinpath.Twinpath.metainfo.xml)
configure_file(${_desktop_source}/app.twinpath.Twinpath.metainfo.xml.in ${_metainfo_english} @ONLY)
add_custom_command(
  OUTPUT ${_metainfo}
  COMMAND ${TWINPATH_MSGFMT} --xml --template=${_metainfo_english} -d ${_po_dir} --output-file=${_metainfo}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${_metainfo}.part ${_metainfo}
  DEPENDS ${_metainfo_english} ${_linguas_po}
  COMMENT "Translating the metainfo"
  VERBATIM)

# The screenshots, taken by the headless program on a fresh store with no ads.
set(_shot_dir ${TWINPATH_DESKTOP_DIR}/screenshots)
set(_shot_data ${TWINPATH_DESKTOP_DIR}/screenshot-data)
set(_shot_size --size ${TWINPATH_SCREENSHOT_WIDTH}x${TWINPATH_SCREENSHOT_HEIGHT})
add_custom_command(
  OUTPUT ${_shot_dir}/menu.png ${_shot_dir}/board.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shot_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_shot_data} ${_shot_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${_desktop_source}/no_ads.json ${_shot_data}/ads-sim.json
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:twinpath> --headless --data-dir ${_shot_data} ${_shot_size} --script ${_desktop_source}/menu_screenshot.txt
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:twinpath> --headless --data-dir ${_shot_data} ${_shot_size} --new-game --script ${_desktop_source}/board_screenshot.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shot_data}
  WORKING_DIRECTORY ${_shot_dir}
  DEPENDS twinpath twinpath_assets ${_desktop_source}/menu_screenshot.txt ${_desktop_source}/board_screenshot.txt
          ${_desktop_source}/no_ads.json
  COMMENT "Taking the metainfo's screenshots"
  VERBATIM)
add_custom_target(twinpath_desktop_files ALL DEPENDS ${_entry} ${_metainfo} ${_shot_dir}/menu.png ${_shot_dir}/board.png)

install(FILES ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size IN LISTS TWINPATH_ICON_SIZES)
  install(FILES ${TWINPATH_ICON_DIR}/hicolor/${_size}x${_size}/apps/app.twinpath.Twinpath.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES ${_shot_dir}/menu.png ${_shot_dir}/board.png DESTINATION ${CMAKE_INSTALL_DATADIR}/twinpath/screenshots)

if(TARGET twinpath_tests)
  target_compile_definitions(twinpath_tests PRIVATE
    TWINPATH_DESKTOP_DIR="${TWINPATH_DESKTOP_DIR}"
    TWINPATH_ICON_DIR="${TWINPATH_ICON_DIR}"
    TWINPATH_SCREENSHOT_WIDTH=${TWINPATH_SCREENSHOT_WIDTH}
    TWINPATH_SCREENSHOT_HEIGHT=${TWINPATH_SCREENSHOT_HEIGHT})
  add_dependencies(twinpath_tests twinpath_desktop_files)
endif()
