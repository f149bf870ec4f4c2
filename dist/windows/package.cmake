# Makes the two Windows downloads from the cross build (the windows-packages
# target of dist/windows/CMakeLists.txt passes every -D below):
#  1. stages STAGE/NAME/: the two programs stripped, data\ with exactly the
#     files ASSET_LIST names (from DATA_DIR), README.txt and LICENSE.txt with
#     Windows line ends;
#  2. writes STAGE/files.nsh: what the installer installs and, the same list,
#     what its uninstaller removes, file by file;
#  3. packs STAGE/NAME/ into ZIP (the folder NAME at the top);
#  4. runs makensis on NSI for SETUP, and says how long it took.
#
#   cmake -DVERSION=... -DNAME=... -DMOUSE=... -DCAMERA=... -DSTRIP=...
#         -DDATA_DIR=... -DASSET_LIST=... -DREADME=... -DLICENSE=... -DNSI=...
#         -DICON=... -DMAKENSIS=... -DSTAGE=... -DZIP=... -DSETUP=... -P package.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var VERSION NAME MOUSE CAMERA DATA_DIR ASSET_LIST README LICENSE NSI ICON MAKENSIS STAGE ZIP SETUP)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "package.cmake: ${var} is not set")
  endif()
endforeach()
foreach(file ${MOUSE} ${CAMERA} ${ASSET_LIST} ${README} ${LICENSE} ${NSI} ${ICON})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "package.cmake: ${file} is missing")
  endif()
endforeach()

# --- 1. the files, as a player gets them ------------------------------------
set(top ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${top}/data)

# The programs without their debugging symbols (a tenth of the size).
foreach(program ${MOUSE} ${CAMERA})
  get_filename_component(exe ${program} NAME)
  if(STRIP)
    execute_process(COMMAND ${STRIP} --strip-all -o ${top}/${exe} ${program} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "package.cmake: ${STRIP} could not strip ${program}")
    endif()
  else()
    file(COPY ${program} DESTINATION ${top})
  endif()
  list(APPEND files ${exe})
endforeach()

file(STRINGS ${ASSET_LIST} game_files)
if(NOT game_files)
  message(FATAL_ERROR "package.cmake: ${ASSET_LIST} names no files")
endif()
foreach(name ${game_files})
  if(NOT EXISTS ${DATA_DIR}/${name})
    message(FATAL_ERROR "package.cmake: ${DATA_DIR}/${name} is missing (the game reads it)")
  endif()
  file(COPY ${DATA_DIR}/${name} DESTINATION ${top}/data)
  list(APPEND files data/${name})
endforeach()

# Notepad and every other Windows program read Windows line ends.
configure_file(${README} ${top}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ ${LICENSE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${top}/LICENSE.txt "${text}")
list(APPEND files README.txt LICENSE.txt)
list(SORT files)

# --- 2. the installer's list ------------------------------------------------
# Each file its own File and Delete line: the uninstaller removes exactly
# what was installed and leaves anything the player put there (screenshots,
# say), and with it the folder.
set(install "")
set(uninstall "")
set(folder "")
foreach(file ${files})
  get_filename_component(dir ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  if(NOT dir STREQUAL folder OR install STREQUAL "")
    set(folder ${dir})
    if(dir STREQUAL "")
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(REPLACE "/" "\\" windows_dir "${dir}")
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
    endif()
  endif()
  string(APPEND install "  File \"${top}/${file}\"\n")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
file(WRITE ${STAGE}/files.nsh
     "; Made by dist/windows/package.cmake: every file of the game, once to install, once to remove.\n"
     "!macro GLOW_INSTALL_FILES\n${install}!macroend\n"
     "!macro GLOW_UNINSTALL_FILES\n${uninstall}  RMDir \"$INSTDIR\\data\"\n!macroend\n")

# --- 3. the zip -------------------------------------------------------------
get_filename_component(package_dir ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${package_dir})
file(REMOVE ${ZIP} ${SETUP})
list(TRANSFORM files PREPEND ${NAME}/ OUTPUT_VARIABLE zip_files)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${zip_files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "package.cmake: could not write ${ZIP}")
endif()

# --- 4. the installer -------------------------------------------------------
# makensis takes its defines with a leading - on Linux; -V2 keeps it to
# warnings and errors; -WX makes a warning an error.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" plain ${VERSION})
string(TIMESTAMP started "%s%f")
execute_process(COMMAND ${MAKENSIS} -V2 -WX -DVERSION=${VERSION} -DVERSION4=${plain}.0 -DFILES=${STAGE}/files.nsh
                        -DOUTFILE=${SETUP} -DICON=${ICON} ${NSI}
                RESULT_VARIABLE failed)
string(TIMESTAMP finished "%s%f")
if(failed)
  message(FATAL_ERROR "package.cmake: ${MAKENSIS} could not make ${SETUP} (is NSIS installed?  sh scripts/install-deps.sh --windows)")
endif()
math(EXPR milliseconds "(${finished} - ${started}) / 1000")
foreach(file ${ZIP} ${SETUP})
  file(SIZE ${file} bytes)
  math(EXPR kib "(${bytes} + 1023) / 1024")
  message(STATUS "${file}: ${kib} KiB")
endforeach()
message(STATUS "makensis took ${milliseconds} ms")
