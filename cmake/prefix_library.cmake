# The libraries a cross build made itself (scripts/windows.sh,
# scripts/web.sh) in a prefix folder of static libraries, as imported
# targets.
#
# glow_prefix_library(NAME PREFIX folder LIBS libraries... [SYSTEM system
# libraries...] [DEFINES definitions...]): an imported target NAME for the
# static libraries LIBS of folder/lib (each required, in link order), the
# headers of folder/include, and what they need of the system.
function(glow_prefix_library name)
  cmake_parse_arguments(L "" "PREFIX" "LIBS;SYSTEM;DEFINES" ${ARGN})
  set(paths)
  foreach(lib ${L_LIBS})
    find_library(GLOW_PREFIX_${lib}_LIB ${lib} PATHS ${L_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
    list(APPEND paths ${GLOW_PREFIX_${lib}_LIB})
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${L_PREFIX}/include
    INTERFACE_LINK_LIBRARIES "${paths};${L_SYSTEM}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()
