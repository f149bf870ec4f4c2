# The tests of what Windows players download (test_installer.py), included
# by tests/windows/CMakeLists.txt in the Windows build: the programs'
# resources, the zip's files, and the installer under Wine (silent install,
# shortcuts, a short game, silent uninstall).  Each case is a CTest test of
# its own; each installer case makes a Wine prefix of its own.
set(installer_cases
  Resources.test_each_program_carries_its_icon_for_allegro_and_its_version
  Zip.test_holds_exactly_the_programs_the_game_files_readme_and_license_in_one_folder
  Installer.test_silent_install_plays_and_silent_uninstall_leaves_the_prefix_as_it_was
  Installer.test_uninstall_keeps_what_the_player_added_to_the_game_folder)
foreach(case ${installer_cases})
  add_test(NAME windows.${case}
           COMMAND ${Python3_EXECUTABLE} -m unittest -v test_installer.${case}
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(windows.${case} PROPERTIES
    TIMEOUT 600
    SKIP_REGULAR_EXPRESSION "OK \\(skipped="
    LABELS e2e
    ENVIRONMENT "GLOW_BIN_DIR=${CMAKE_BINARY_DIR};GLOW_LINUX_BIN_DIR=${GLOW_LINUX_BUILD_DIR};GLOW_VERSION=${PROJECT_VERSION};PYTHONDONTWRITEBYTECODE=1")
endforeach()
