# The executable's identity resources (signature, type, version, flags, icons).
#
#   include(${CMAKE_SOURCE_DIR}/app/resources/Resources.cmake)
#   pellorin_add_identity_resources(TARGET)   links the resources into the executable TARGET
#
# Also sets (visible in every folder) PELLORIN_ICON_SIZES, the sizes of the desktop icons in
# pixels, and PELLORIN_ICONS, their PNG files in the build tree's share/icons/hicolor in the
# same order, drawn from the resources' own icons, for an install rule.
set(PELLORIN_ICON_SIZES 16 32 48 64 128 256 CACHE INTERNAL "The desktop icons' sizes")
set(_icons)
foreach(size IN LISTS PELLORIN_ICON_SIZES)
  list(APPEND _icons ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/pellorin.png)
endforeach()
set(PELLORIN_ICONS ${_icons} CACHE INTERNAL "The desktop icons, one for each of PELLORIN_ICON_SIZES")
set(PELLORIN_IDENTITY_RESOURCES_SOURCE ${CMAKE_BINARY_DIR}/app/resources/IdentityResources.cpp
  CACHE INTERNAL "The packed identity resources, compiled into each executable that carries them")

if(NOT TARGET pellorin_identity_resources)
  add_subdirectory(${CMAKE_SOURCE_DIR}/app/resources ${CMAKE_BINARY_DIR}/app/resources)
endif()

function(pellorin_add_identity_resources target)
  target_sources(${target} PRIVATE ${PELLORIN_IDENTITY_RESOURCES_SOURCE})
  add_dependencies(${target} pellorin_identity_resources)
endfunction()
