# Writes the list of the game's files, as the generator gives it
# (make_assets --list), into OUT: the build installs and tests exactly these.
#   cmake -DMAKE_ASSETS=... -DOUT=... -P write_asset_list.cmake
execute_process(COMMAND ${MAKE_ASSETS} --list OUTPUT_FILE ${OUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_assets --list failed: ${result}")
endif()
file(RENAME ${OUT}.new ${OUT})
