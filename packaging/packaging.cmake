# Release matters: the version every shipped file states, version resources,
# debug info split off the shipped files, and the Windows zip.

set(VELMO_PRODUCT_NAME "Velmo brush import")
set(VELMO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmo_version.h.in ${VELMO_GENERATED_DIR}/velmo_version.h @ONLY)

# Windows: a version resource on the target's file, for Explorer's file
# properties.  Elsewhere nothing.
function(velmo_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VELMO_RC_FILE_TYPE VFT_APP)
    set(VELMO_RC_FILE ${target}.exe)
  else()
    set(VELMO_RC_FILE_TYPE VFT_DLL)
    set(VELMO_RC_FILE ${target}.dll)
  endif()
  set(VELMO_RC_NAME ${target})
  set(VELMO_RC_DESCRIPTION "${description}")
  # FILEVERSION wants four numbers: 1.1 reads as 1,1,0,0.
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(TRANSFORM numbers REPLACE "^$" "0")
  list(JOIN numbers "," VELMO_RC_NUMBERS)
  configure_file(${VELMO_PACKAGING_DIR}/version.rc.in ${VELMO_GENERATED_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${VELMO_GENERATED_DIR}/${target}.rc)
endfunction()

# With VELMO_SPLIT_DEBUG_INFO the target is compiled with debug info, which
# is then moved into <file>.debug beside it in the build tree; the file
# itself is stripped and names its debug file through .gnu_debuglink.
function(velmo_split_debug_info target)
  if(NOT VELMO_SPLIT_DEBUG_INFO)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "VELMO_SPLIT_DEBUG_INFO needs objcopy (binutils)")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# The Windows zip: the two DLLs, brushimport.exe, INSTALL.txt and
# THIRD-PARTY.txt, made by `cmake --install` and CPack (scripts/package).
function(velmo_add_windows_package)
  set(texts ${CMAKE_BINARY_DIR}/package-texts)
  configure_file(${VELMO_PACKAGING_DIR}/INSTALL.txt.in ${texts}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)

  # The licences come from the copyright files of the Debian packages the
  # code was built from; zlib is the MinGW-w64 build of it, linked in.
  set(entries
    "stb_image and stb_image_write (package libstb-dev)|/usr/share/doc/libstb-dev/copyright"
    "zlib (package libz-mingw-w64-dev)|/usr/share/doc/libz-mingw-w64-dev/copyright"
    "nlohmann-json (package nlohmann-json3-dev)|/usr/share/doc/nlohmann-json3-dev/copyright")
  set(copyrights ${entries})
  list(TRANSFORM copyrights REPLACE "^.*\\|" "")
  foreach(copyright IN LISTS copyrights)
    if(NOT EXISTS ${copyright})
      message(FATAL_ERROR "${copyright} is missing: scripts/setup installs its package")
    endif()
  endforeach()
  list(JOIN entries "," joined)
  add_custom_command(OUTPUT ${texts}/THIRD-PARTY.txt
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${texts}/THIRD-PARTY.txt "-DENTRIES=${joined}"
            -P ${VELMO_PACKAGING_DIR}/third_party.cmake
    DEPENDS ${copyrights} ${VELMO_PACKAGING_DIR}/third_party.cmake
    VERBATIM)
  add_custom_target(velmo_third_party_text ALL DEPENDS ${texts}/THIRD-PARTY.txt)

  install(PROGRAMS $<TARGET_FILE:paintop_import> $<TARGET_FILE:toolparam_import> $<TARGET_FILE:brushimport>
    DESTINATION .)
  install(FILES ${texts}/INSTALL.txt ${texts}/THIRD-PARTY.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP PARENT_SCOPE)
  set(CPACK_PACKAGE_NAME velmo-brush-import PARENT_SCOPE)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION} PARENT_SCOPE)
  set(CPACK_PACKAGE_FILE_NAME velmo-brush-import-${PROJECT_VERSION}-win64 PARENT_SCOPE)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package PARENT_SCOPE)
  # The files sit at the top of the zip: what Explorer's "Extract all"
  # makes is the folder to copy from.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF PARENT_SCOPE)
endfunction()
