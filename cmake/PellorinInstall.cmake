# Installing: the executable with its help and samples in a folder of its own, a launcher
# on the PATH, the desktop entry and the software-centre entry, the icons drawn from the
# identity resources, the man page, and the copyright and changelog. A Debian package is the
# same install staged under /usr (scripts/make-package.sh).
if(NOT TARGET pellorin)
  return()
endif()

set(_program_dir lib/pellorin)
set(_applications_dir share/applications)
set(_metainfo_dir share/metainfo)
set(_man_dir share/man/man1)
set(_doc_dir share/doc/pellorin)
set(_icon_dirs)
foreach(size IN LISTS PELLORIN_ICON_SIZES)
  list(APPEND _icon_dirs share/icons/hicolor/${size}x${size}/apps)
endforeach()

# First, the folders that this install is about to create: make uninstall removes them again
# once they are empty, and never one that was there before. The record is kept across
# installs into the same tree, since a second install finds the folders the first one made.
set(_directories bin ${_program_dir} ${_program_dir}/Samples ${_applications_dir} ${_metainfo_dir} ${_man_dir}
  ${_doc_dir} ${_icon_dirs})
install(CODE "set(PELLORIN_DIRECTORIES \"${_directories}\")
  set(PELLORIN_DIRECTORY_RECORD \"${CMAKE_BINARY_DIR}/install_directories.txt\")")
install(CODE [[
  set(created)
  if(EXISTS "${PELLORIN_DIRECTORY_RECORD}")
    file(STRINGS "${PELLORIN_DIRECTORY_RECORD}" created)
  endif()
  foreach(directory IN LISTS PELLORIN_DIRECTORIES)
    cmake_path(SET path NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${directory}")
    while(NOT IS_DIRECTORY "${path}" AND IS_ABSOLUTE "${path}")
      list(APPEND created "${path}")
      cmake_path(GET path PARENT_PATH path)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES created)
  list(SORT created ORDER DESCENDING)   # a folder before the one that holds it
  list(JOIN created "\n" text)
  file(WRITE "${PELLORIN_DIRECTORY_RECORD}" "${text}\n")
]])

install(TARGETS pellorin RUNTIME DESTINATION ${_program_dir})
# The decoder process lies beside the viewer, which finds it there.
install(TARGETS pellorin-decoder RUNTIME DESTINATION ${_program_dir})
install(FILES ${CMAKE_SOURCE_DIR}/data/Help.html DESTINATION ${_program_dir})
if(TARGET pellorin_samples)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Samples DESTINATION ${_program_dir})
endif()

# The launcher is a relative link, listed in the install manifest so uninstall removes it.
install(CODE [[
  set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/pellorin")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK ../lib/pellorin/pellorin "${link}" SYMBOLIC)
  message(STATUS "Installing: ${link}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
]])

# The desktop entry starts the launcher by its absolute path, which only the install knows:
# a prefix whose bin is not on the PATH still gets a working entry.
install(CODE "set(PELLORIN_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/com.zelkor.pellorin.desktop.in\")
  set(PELLORIN_DESKTOP_ENTRY \"${CMAKE_BINARY_DIR}/data/install/com.zelkor.pellorin.desktop\")
  set(PELLORIN_APPLICATIONS_DIR \"${_applications_dir}\")")
install(CODE [[
  set(PELLORIN_LAUNCHER "${CMAKE_INSTALL_PREFIX}/bin/pellorin")
  file(READ "${PELLORIN_DESKTOP_TEMPLATE}" entry)
  string(CONFIGURE "${entry}" entry @ONLY)
  file(WRITE "${PELLORIN_DESKTOP_ENTRY}" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${PELLORIN_APPLICATIONS_DIR}" TYPE FILE
    FILES "${PELLORIN_DESKTOP_ENTRY}")
]])
install(FILES ${CMAKE_SOURCE_DIR}/data/com.zelkor.pellorin.metainfo.xml DESTINATION ${_metainfo_dir})

foreach(icon dir IN ZIP_LISTS PELLORIN_ICONS _icon_dirs)
  install(FILES ${icon} DESTINATION ${dir})
endforeach()
install(FILES ${PELLORIN_MAN_PAGE} DESTINATION ${_man_dir})
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${PELLORIN_CHANGELOG} DESTINATION ${_doc_dir})
