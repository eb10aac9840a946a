# The executable's identity resources (signature, type, version, flags, icons).
#
#   include(${CMAKE_SOURCE_DIR}/app/resources/Resources.cmake)
#   pellorin_add_identity_resources(TARGET)   links the resources into the executable TARGET
#
# Also sets PELLORIN_ICON_16 and PELLORIN_ICON_32 (visible in every folder): the desktop icons,
# PNG files in the build tree's share/icons/hicolor drawn from the resources' own icons, for an
# install rule.
set(PELLORIN_ICON_16 ${CMAKE_BINARY_DIR}/share/icons/hicolor/16x16/apps/pellorin.png
  CACHE INTERNAL "The 16 x 16 desktop icon")
set(PELLORIN_ICON_32 ${CMAKE_BINARY_DIR}/share/icons/hicolor/32x32/apps/pellorin.png
  CACHE INTERNAL "The 32 x 32 desktop icon")
set(PELLORIN_IDENTITY_RESOURCES_SOURCE ${CMAKE_BINARY_DIR}/app/resources/IdentityResources.cpp
  CACHE INTERNAL "The packed identity resources, compiled into each executable that carries them")

if(NOT TARGET pellorin_identity_resources)
  add_subdirectory(${CMAKE_SOURCE_DIR}/app/resources ${CMAKE_BINARY_DIR}/app/resources)
endif()

function(pellorin_add_identity_resources target)
  target_sources(${target} PRIVATE ${PELLORIN_IDENTITY_RESOURCES_SOURCE})
  add_dependencies(${target} pellorin_identity_resources)
endfunction()
