# Built hardened as Debian builds its packages: the flags of dpkg-buildflags with every
# hardening feature (fortified functions, the stack protector, format checks, relocations
# read-only and bound at start); Debian's compilers make position-independent executables
# by default, so it adds none for that. The optimisation and debug flags it also gives are
# left to the build type. Sanitizer builds and unoptimised
# ones go without: the sanitizers replace the fortified functions, and fortifying needs
# optimisation.
option(PELLORIN_HARDEN "Build with the hardening flags of dpkg-buildflags" ON)

find_program(PELLORIN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT PELLORIN_HARDEN OR PELLORIN_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
if(NOT PELLORIN_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags is missing: building without its hardening flags")
  return()
endif()

function(pellorin_buildflags area out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${PELLORIN_DPKG_BUILDFLAGS} --get ${area}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

pellorin_buildflags(CPPFLAGS _pellorin_cppflags)
pellorin_buildflags(CFLAGS _pellorin_cflags)
pellorin_buildflags(CXXFLAGS _pellorin_cxxflags)
pellorin_buildflags(LDFLAGS _pellorin_ldflags)
add_compile_options(${_pellorin_cppflags}
  "$<$<COMPILE_LANGUAGE:C>:${_pellorin_cflags}>" "$<$<COMPILE_LANGUAGE:CXX>:${_pellorin_cxxflags}>")
add_link_options(${_pellorin_ldflags})
message(STATUS "Hardening: ${_pellorin_cppflags} ${_pellorin_cxxflags} ${_pellorin_ldflags}")
