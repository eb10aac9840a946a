# Warnings, sanitizers and the helpers every folder uses to declare its targets.

option(PELLORIN_WERROR "Treat warnings in the project's own code as errors" ON)
set(PELLORIN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wformat=2)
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

# pellorin_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(pellorin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
endfunction()

# pellorin_test(NAME SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest executable registered with CTest; tests find fixtures through
# PELLORIN_TEST_DATA and the shared corpus through PELLORIN_CORPUS.
find_package(GTest REQUIRED)
include(GoogleTest)
set(PELLORIN_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus/A" CACHE PATH "Shared picture corpus")
function(pellorin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PELLORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    PELLORIN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    PELLORIN_CORPUS="${PELLORIN_CORPUS_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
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
