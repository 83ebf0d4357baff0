# The formats each plug-in reads: the one place they are listed.  Each
# entry is
#   extension|family|what a file of it is|reader
# (extension lower case, without the dot; the reader is the C++ function of
# the plug-in that imports such a file).  From these lists come each
# plug-in's extension list, its refusal of any other extension, its display
# name (the families, in order), the version resource's description and
# INSTALL.txt's lines; the plug-in's identity and table of readers are
# generated into <plug-in>_identity.cpp.
set(VELMO_PAINTOP_FORMATS
  "kpp|Krita|Krita brush preset|ImportKritaPresetPath"
  "bundle|Krita|Krita resource bundle|ImportKritaBundlePath"
  "gih|GIMP|GIMP image hose|ImportGimpTipPath"
  "vbr|GIMP|GIMP parametric brush|ImportGimpParametricPath"
  "myb|MyPaint|MyPaint brush|ImportMyPaintPath"
  "abr|Photoshop|Photoshop brush file|ImportAbrPath"
  "gbr|GIMP|GIMP brush|ImportGimpTipPath"
  "brushset|Procreate|Procreate brush set|ImportProcreateBrushSetPath"
  "brush|Procreate|Procreate brush|ImportProcreateBrushPath")
set(VELMO_TOOLPARAM_FORMATS
  "ini|PaintTool SAI|SAI tool file|ImportToolFile"
  "conf|PaintTool SAI|SAI resource list (brushform, brushtex, papertex)|ImportList"
  "bmp|PaintTool SAI|SAI bitmap (shape, texture or scatter tip)|ImportBitmap")

# Sets, in the caller's scope, <prefix>_EXTENSIONS ("kpp;bundle;..." as one
# string), <prefix>_EXTENSIONS_TEXT ("kpp, bundle, ..."), <prefix>_FAMILIES
# ("Krita, GIMP and MyPaint"), <prefix>_TABLE (the entries as C++ table
# rows) and <prefix>_INSTALL_LINES (one indented line per extension).
function(velmo_format_texts formats prefix)
  set(extensions)
  set(families)
  set(table "")
  set(install_lines "")
  foreach(entry ${${formats}})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 extension)
    list(GET fields 1 family)
    list(GET fields 2 description)
    list(GET fields 3 reader)
    list(APPEND extensions ${extension})
    if(NOT family IN_LIST families)
      list(APPEND families "${family}")
    endif()
    string(APPEND table "    {\"${extension}\", \"${description}\", ${reader}},\n")
    set(dotted ".${extension}           ")
    string(SUBSTRING "${dotted}" 0 11 dotted)
    string(APPEND install_lines "                          ${dotted}${description}\n")
  endforeach()
  list(JOIN extensions ";" joined)
  list(JOIN extensions ", " joined_text)
  list(LENGTH families count)
  if(count GREATER 1)
    math(EXPR last "${count} - 1")
    list(GET families ${last} last_family)
    list(REMOVE_AT families ${last})
    list(JOIN families ", " family_text)
    set(family_text "${family_text} and ${last_family}")
  else()
    set(family_text "${families}")
  endif()
  set(${prefix}_EXTENSIONS "${joined}" PARENT_SCOPE)
  set(${prefix}_EXTENSIONS_TEXT "${joined_text}" PARENT_SCOPE)
  set(${prefix}_FAMILIES "${family_text}" PARENT_SCOPE)
  set(${prefix}_TABLE "${table}" PARENT_SCOPE)
  set(${prefix}_INSTALL_LINES "${install_lines}" PARENT_SCOPE)
endfunction()

velmo_format_texts(VELMO_PAINTOP_FORMATS VELMO_PAINTOP)
velmo_format_texts(VELMO_TOOLPARAM_FORMATS VELMO_TOOLPARAM)
