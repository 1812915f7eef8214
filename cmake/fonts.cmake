# The fonts the game ships, cut down at build time to the characters it
# writes. Included by tools/CMakeLists.txt, which finds the system's fonts and
# builds twinpath_po_characters first.
#
# DejaVu Sans and its bold draw every language but Japanese, Korean and
# Chinese. They keep all of printable ASCII (which also keeps the
# auto-hinter's measures, taken from Latin letters, as they were), the few
# symbols the game's own texts use, and every character the translations of
# those languages use, with every layout feature and the hinting, so text sets
# pixel for pixel as with the whole font. The old 'kern' table goes: text is
# shaped without a script, under the fonts' default one, whose GPOS kerning
# touches none of the ASCII characters and is cut away; left without it,
# HarfBuzz would kern from the old table instead. A test checks that every
# text the game builds is covered: a new symbol goes into this list.
#
# Japanese, Korean and Simplified Chinese are drawn from the face of Noto Sans
# CJK made for each (its forms of the shared ideographs differ), cut to the
# characters of that language's catalogue, printable ASCII and those of the
# symbols it has. Its bold would double the bytes for a few titles, so the
# game's bold is drawn from the regular face made heavier in those languages
# (see app/fonts.cpp). Without the font's own hints (the rasteriser's light
# hinting does as well at the sizes drawn) and with its subroutines inlined,
# which compresses better, a face is about 360 bytes a character with gzip.
# Its outlines are then rewritten as TrueType ones (tools/cff_to_glyf.py),
# which the browser's FreeType, built with the TrueType driver alone, reads:
# about 3 % more with gzip.

set(TWINPATH_FONT_CHARACTERS
  U+0020-007E # printable ASCII
  U+00B7      # middle dot
  U+00D7      # multiplication sign (the ad's close button)
  U+2013      # en dash
  U+2190-2193 # arrows left, up, right, down (the key caps)
  U+21BB      # clockwise open circle arrow
  U+21C4      # arrows both ways
  U+2605      # black star
  U+2699      # gear
  U+26A1      # high voltage sign
  # the letters of the languages' own names in the settings beyond ASCII
  U+00E7,U+00EA,U+00F1,U+00FC,U+1EBF,U+1EC7,U+0420,U+0438,U+0439,U+043A,U+0441,U+0443
  CACHE INTERNAL "The characters the shipped fonts keep")

# Language, face of the collection, and the name of the cut font (Fonts/<name>.ttf).
set(TWINPATH_CJK_FACES
  ja:0:NotoSansCJKjp
  ko:1:NotoSansCJKkr
  zh-Hans:2:NotoSansCJKsc
  CACHE INTERNAL "The languages drawn from a face of Noto Sans CJK: language:face number:font name")

set(TWINPATH_CJK_LANGUAGE_NAMES "日本語한국어简体中文" CACHE INTERNAL
    "The characters of the names of the languages drawn from Noto Sans CJK")

# The Python that runs pyftsubset has fontTools, which the outlines' rewriting uses.
file(STRINGS ${TWINPATH_PYFTSUBSET} _pyftsubset_first LIMIT_COUNT 1)
string(REGEX REPLACE "^#! *([^ ]+).*$" "\\1" _fonttools_python "${_pyftsubset_first}")
if(_fonttools_python MATCHES "/env$")
  string(REGEX REPLACE "^#! *[^ ]+ +([^ ]+).*$" "\\1" _fonttools_python "${_pyftsubset_first}")
endif()
find_program(TWINPATH_FONTTOOLS_PYTHON NAMES ${_fonttools_python}
  DOC "The Python with fontTools that rewrites the CJK faces' outlines")
if(TWINPATH_FONTTOOLS_PYTHON)
  execute_process(COMMAND ${TWINPATH_FONTTOOLS_PYTHON} -c "import fontTools.pens.cu2quPen"
    RESULT_VARIABLE _fonttools_missing OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT TWINPATH_FONTTOOLS_PYTHON OR _fonttools_missing)
  message(FATAL_ERROR "no Python with fontTools found beside pyftsubset. Install the fonttools package, "
                      "or pass -DTWINPATH_FONTTOOLS_PYTHON=<path to a python3 that has fontTools>.")
endif()
set(TWINPATH_CFF_TO_GLYF ${CMAKE_CURRENT_LIST_DIR}/../tools/cff_to_glyf.py CACHE INTERNAL
    "Rewrites a font's PostScript outlines as TrueType ones")

# Cuts the fonts for the catalogues PO_DIR/<lang>.po of LANGUAGES into
# OUT_DIR/Fonts, the character lists going to WORK_DIR; the files made are
# appended to the list named by OUTPUTS. The cut fonts are made again when a
# catalogue changes.
function(twinpath_cut_fonts)
  cmake_parse_arguments(ARG "" "OUT_DIR;PO_DIR;WORK_DIR;OUTPUTS" "LANGUAGES" ${ARGN})
  set(_outputs ${${ARG_OUTPUTS}})
  set(_fonts_dir ${ARG_OUT_DIR}/Fonts)
  list(JOIN TWINPATH_FONT_CHARACTERS "," _unicodes)

  set(_cjk_languages)
  foreach(_face IN LISTS TWINPATH_CJK_FACES)
    string(REGEX MATCH "^[^:]+" _lang "${_face}")
    list(APPEND _cjk_languages ${_lang})
  endforeach()

  # DejaVu: every catalogue but those the CJK faces draw.
  set(_latin_catalogues)
  foreach(_lang IN LISTS ARG_LANGUAGES)
    if(NOT _lang IN_LIST _cjk_languages)
      list(APPEND _latin_catalogues ${ARG_PO_DIR}/${_lang}.po)
    endif()
  endforeach()
  set(_latin_text ${ARG_WORK_DIR}/latin.txt)
  add_custom_command(
    OUTPUT ${_latin_text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_WORK_DIR}
    COMMAND twinpath_po_characters ${_latin_text} ${_latin_catalogues}
    DEPENDS twinpath_po_characters ${_latin_catalogues}
    COMMENT "Listing the characters of the translations DejaVu Sans draws"
    VERBATIM)
  foreach(_font IN ITEMS ${TWINPATH_FONT_DEJAVUSANS} ${TWINPATH_FONT_DEJAVUSANS_BOLD})
    get_filename_component(_name ${_font} NAME)
    set(_out ${_fonts_dir}/${_name})
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_fonts_dir}
      COMMAND ${TWINPATH_PYFTSUBSET} ${_font} --unicodes=${_unicodes} --text-file=${_latin_text} --layout-features=*
              --notdef-outline --name-IDs=* --name-languages=* --drop-tables+=FFTM --output-file=${_out}.part
      COMMAND ${CMAKE_COMMAND} -E rename ${_out}.part ${_out}
      DEPENDS ${_font} ${_latin_text}
      COMMENT "Cutting ${_name} down to the game's characters"
      VERBATIM)
    list(APPEND _outputs ${_out})
  endforeach()

  foreach(_face IN LISTS TWINPATH_CJK_FACES)
    string(REPLACE ":" ";" _parts "${_face}")
    list(GET _parts 0 _lang)
    list(GET _parts 1 _number)
    list(GET _parts 2 _name)
    if(NOT _lang IN_LIST ARG_LANGUAGES)
      # A face an older build cut for a language no longer shipped goes.
      file(REMOVE ${_fonts_dir}/${_name}.ttf)
      continue()
    endif()
    set(_po ${ARG_PO_DIR}/${_lang}.po)
    set(_text ${ARG_WORK_DIR}/${_lang}.txt)
    set(_cut ${ARG_WORK_DIR}/${_name}.otf)
    set(_out ${_fonts_dir}/${_name}.ttf)
    add_custom_command(
      OUTPUT ${_text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_WORK_DIR}
      COMMAND twinpath_po_characters ${_text} ${_po}
      DEPENDS twinpath_po_characters ${_po}
      COMMENT "Listing the characters of the ${_lang} translations"
      VERBATIM)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_fonts_dir}
      COMMAND ${TWINPATH_PYFTSUBSET} ${TWINPATH_FONT_CJK} --font-number=${_number} --unicodes=${_unicodes}
              --text-file=${_text} --desubroutinize --no-hinting --notdef-outline --drop-tables+=FFTM
              --output-file=${_cut}
      COMMAND ${TWINPATH_FONTTOOLS_PYTHON} ${TWINPATH_CFF_TO_GLYF} ${_cut} ${_out}.part
      COMMAND ${CMAKE_COMMAND} -E rename ${_out}.part ${_out}
      DEPENDS ${TWINPATH_FONT_CJK} ${_text} ${TWINPATH_CFF_TO_GLYF}
      COMMENT "Cutting the ${_lang} face of Noto Sans CJK down to its catalogue's characters"
      VERBATIM)
    list(APPEND _outputs ${_out})
  endforeach()
  # The names of those languages as the settings show them in every language
  # (languageEndonym in engine/language_choice.cpp), from the Japanese face:
  # a few characters, shipped with the other assets so that no download waits
  # on them.
  set(_names_cut ${ARG_WORK_DIR}/LanguageNames.otf)
  set(_names ${_fonts_dir}/LanguageNames.ttf)
  add_custom_command(
    OUTPUT ${_names}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_fonts_dir} ${ARG_WORK_DIR}
    COMMAND ${TWINPATH_PYFTSUBSET} ${TWINPATH_FONT_CJK} --font-number=0 --text=${TWINPATH_CJK_LANGUAGE_NAMES}
            --desubroutinize --no-hinting --notdef-outline --drop-tables+=FFTM --output-file=${_names_cut}
    COMMAND ${TWINPATH_FONTTOOLS_PYTHON} ${TWINPATH_CFF_TO_GLYF} ${_names_cut} ${_names}.part
    COMMAND ${CMAKE_COMMAND} -E rename ${_names}.part ${_names}
    DEPENDS ${TWINPATH_FONT_CJK} ${TWINPATH_CFF_TO_GLYF}
    COMMENT "Cutting the names of Japanese, Korean and Chinese from Noto Sans CJK"
    VERBATIM)
  list(APPEND _outputs ${_names})
  set(${ARG_OUTPUTS} ${_outputs} PARENT_SCOPE)
endfunction()
