# The Python test modules of tests/ (included by tests/CMakeLists.txt in
# every build): glow_python_environment and glow_python_tests.

# glow_python_tests(MODULE [PREFIX NAME] [TIMEOUT SECONDS] [LABELS LABEL...]
#                   [ENVIRONMENT NAME=VALUE...] [WINDOWS] [TESTS VARIABLE]):
# the cases of MODULE.py, a module of Python's unittest in the calling folder
# (end-to-end tests on the harness of tests/support, or checks of the source
# tree), one CTest test per case.  The cases are read from the module itself
# (support/list_cases.py: every test_* method of every class that has them),
# and a change of the module configures the build again, so a case added is
# a test added.  Each test is named PREFIX.Class.test_name (e2e unless told),
# labelled LABELS (e2e unless told), and runs from the top of the source
# tree as one runs it by hand (HACKING.md):
#
#     python3 -m unittest -v tests.FOLDER.MODULE.Class.test_name
#
# with the environment of glow_python_environment and any ENVIRONMENT given;
# a case that calls skipTest shows as skipped.  The modules are the Linux
# build's unless WINDOWS says they are the Windows build's (tests/windows),
# or WEB the browser build's (tests/web).
# TESTS names a variable that receives the tests' names, for properties set
# by class.  tests/test_registration.py checks that every module is
# registered here and that the tests named in the CMake files are its cases.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(GLOW_HARNESS ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.py)
set(GLOW_LIST_CASES ${CMAKE_CURRENT_SOURCE_DIR}/support/list_cases.py)

# glow_python_environment(VARIABLE [NAME=VALUE...]): the environment a Python
# test module is run with (the version, the programs' and data folders of
# this build, no bytecode written into the source tree) and the NAME=VALUE
# given, as a list for the ENVIRONMENT property; for cases whose
# ENVIRONMENT is set again after glow_python_tests.
function(glow_python_environment out)
  set(${out} GLOW_VERSION=${PROJECT_VERSION} GLOW_BIN_DIR=${CMAKE_BINARY_DIR} GLOW_DATA_DIR=${GLOW_DATA_DIR}
      PYTHONDONTWRITEBYTECODE=1 ${ARGN} PARENT_SCOPE)
endfunction()

function(glow_python_tests module)
  cmake_parse_arguments(T "WINDOWS;WEB" "TIMEOUT;PREFIX;TESTS" "LABELS;ENVIRONMENT" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "glow_python_tests(${module}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(T_TESTS)
    set(${T_TESTS} "" PARENT_SCOPE)
  endif()
  set(system linux)
  if(T_WINDOWS)
    set(system windows)
  elseif(T_WEB)
    set(system web)
  endif()
  if(NOT GLOW_SYSTEM STREQUAL system)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_PREFIX)
    set(T_PREFIX e2e)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS e2e)
  endif()
  # Inside a function CMAKE_CURRENT_LIST_DIR is the calling file's folder.
  set(path ${CMAKE_CURRENT_LIST_DIR}/${module}.py)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "glow_python_tests: no module ${path}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path} ${GLOW_LIST_CASES})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${GLOW_LIST_CASES} ${path}
                  OUTPUT_VARIABLE cases ERROR_VARIABLE error RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "glow_python_tests: the cases of ${path} could not be read:\n${error}")
  endif()
  string(REPLACE "\n" ";" cases "${cases}")
  if(NOT cases)
    message(FATAL_ERROR "glow_python_tests: ${path} has no class with a test_ method")
  endif()
  file(RELATIVE_PATH dotted ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/${module})
  string(REPLACE "/" "." dotted ${dotted})
  glow_python_environment(environment ${T_ENVIRONMENT})
  set(names)
  foreach(case ${cases})
    add_test(NAME ${T_PREFIX}.${case}
             COMMAND ${Python3_EXECUTABLE} -m unittest -v ${dotted}.${case}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${T_PREFIX}.${case} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      SKIP_REGULAR_EXPRESSION "OK \\(skipped="
      LABELS "${T_LABELS}"
      ENVIRONMENT "${environment}")
    list(APPEND names ${T_PREFIX}.${case})
  endforeach()
  if(T_TESTS)
    set(${T_TESTS} ${names} PARENT_SCOPE)
  endif()
endfunction()
