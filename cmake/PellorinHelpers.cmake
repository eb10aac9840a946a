# Warnings, sanitizers and the helpers every folder uses to declare its targets.

option(PELLORIN_WERROR "Treat warnings in the project's own code as errors" ON)
set(PELLORIN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wunused -Wformat=2
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
if(PELLORIN_WERROR)
  list(APPEND PELLORIN_WARNINGS -Werror)
endif()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
macro(pellorin_add_subfolders)
  file(GLOB _pellorin_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _pellorin_children)
  foreach(_child IN LISTS _pellorin_children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

if(PELLORIN_SANITIZE)
  string(REPLACE ";" "," _pellorin_san "${PELLORIN_SANITIZE}")
  add_compile_options(-fsanitize=${_pellorin_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_pellorin_san})
endif()

# Every target of the project's own code is declared through one of these helpers, which
# give it the warnings above.

# pellorin_library(NAME [SOURCES ...] [DEPS ...] [PUBLIC_DEPS ...])
# A static library; sources may also be added later with target_sources.
function(pellorin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
endfunction()

# pellorin_host(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A host: its code in the library NAME_code, and NAME, which links that library whole. The
# kits call pellorin::host::Get(), which a host defines, so its definition must be there
# wherever the kits' archive lands on an executable's link line.
function(pellorin_host name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  pellorin_library(${name}_code SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} PUBLIC_DEPS ${ARG_PUBLIC_DEPS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_code>")
endfunction()

# pellorin_executable(NAME SOURCES ... [DEPS ...] [OUTPUT_DIRECTORY DIR])
# A program (C or C++), in the build's bin/ unless OUTPUT_DIRECTORY says otherwise.
function(pellorin_executable name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
endfunction()

# pellorin_test(NAME SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest executable registered with CTest; tests find fixtures through
# PELLORIN_TEST_DATA and the picture corpus through PELLORIN_CORPUS. NAME is <kit>_tests, or
# <kit>_<aspect>_tests where a kit has several suites; LABELS name the kit.
find_package(GTest REQUIRED)
include(GoogleTest)
# The picture corpus (its files/ and MANIFEST.tsv): tests/corpus, unless the environment's
# PELLORIN_CORPUS names another when the build is configured.
if(DEFINED ENV{PELLORIN_CORPUS})
  set(PELLORIN_CORPUS_DIR "$ENV{PELLORIN_CORPUS}" CACHE PATH "Picture corpus" FORCE)
else()
  set(PELLORIN_CORPUS_DIR "${CMAKE_SOURCE_DIR}/tests/corpus" CACHE PATH "Picture corpus")
endif()
# Each suite also joins the aggregate targets that a stage of the test gate builds alone:
# pellorin_headless_tests (the suites that need no display, those not labelled e2e) and
# pellorin_threads_tests (those labelled threads, which ThreadSanitizer runs).
add_custom_target(pellorin_headless_tests)
add_custom_target(pellorin_threads_tests)
function(pellorin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT "e2e" IN_LIST ARG_LABELS)
    add_dependencies(pellorin_headless_tests ${name})
  endif()
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(pellorin_threads_tests ${name})
  endif()
  pellorin_executable(${name}
    SOURCES ${ARG_SOURCES}
    DEPS ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    PELLORIN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    PELLORIN_CORPUS="${PELLORIN_CORPUS_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  pellorin_label_discovered_tests(${name}_TESTS ${ARG_LABELS})
endfunction()

# pellorin_label_discovered_tests(TEST_LIST LABELS...)
# Labels the tests that a gtest_discover_tests call listed in TEST_LIST (its TEST_LIST
# option; <target>_TESTS by default). Labels passed through its PROPERTIES lose their list
# separators, so a script run after the discovered tests are added sets them.
function(pellorin_label_discovered_tests list)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake")
  file(WRITE "${script}" "if(${list})\n  set_tests_properties(\${${list}} PROPERTIES LABELS \"${ARGN}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
