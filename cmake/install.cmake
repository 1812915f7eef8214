# What `cmake --install` puts under the prefix: the two programs in bin/, the
# assets as the build lays them out in build/assets/ in share/twinpath/ (the
# program finds them at ../share/twinpath from its own folder), and the licence
# texts of the fonts and emoji pictures shipped with them in share/doc/twinpath/,
# beside the copyright file that says which files they cover.
install(TARGETS twinpath twinpath-lab RUNTIME DESTINATION bin)
install(DIRECTORY ${TWINPATH_ASSET_DIR}/ DESTINATION share/twinpath)

find_file(TWINPATH_DEJAVU_LICENSE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH
  DOC "Licence text of the DejaVu fonts shipped in the assets")
find_file(TWINPATH_EMOJI_LICENSE copyright PATHS /usr/share/doc/fonts-noto-color-emoji NO_DEFAULT_PATH
  DOC "Licence text of the Noto Color Emoji font the creature pictures are rendered from")
find_file(TWINPATH_CJK_LICENSE copyright PATHS /usr/share/doc/fonts-noto-cjk NO_DEFAULT_PATH
  DOC "Licence text of Noto Sans CJK, whose faces for Japanese, Korean and Chinese are cut into the assets")
install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright DESTINATION share/doc/twinpath)
foreach(_licence IN ITEMS DEJAVU:DejaVu EMOJI:NotoColorEmoji CJK:NotoSansCJK)
  string(REPLACE ":" ";" _licence ${_licence})
  list(GET _licence 0 _var)
  list(GET _licence 1 _name)
  if(TWINPATH_${_var}_LICENSE)
    install(FILES ${TWINPATH_${_var}_LICENSE} DESTINATION share/doc/twinpath RENAME LICENSE.${_name})
  else()
    message(WARNING "No licence text for ${_name} found: pass -DTWINPATH_${_var}_LICENSE=<file> to install it")
  endif()
endforeach()
