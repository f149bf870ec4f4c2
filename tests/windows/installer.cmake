# The tests of what Windows players download (test_installer.py), included
# by tests/windows/CMakeLists.txt in the Windows build: the programs'
# resources, the zip's files, and the installer under Wine (silent install,
# shortcuts, a short game, silent uninstall).  Each case is a CTest test of
# its own; each installer case makes a Wine prefix of its own.
glow_python_tests(test_installer PREFIX windows TIMEOUT 600 WINDOWS
                  ENVIRONMENT GLOW_LINUX_BIN_DIR=${GLOW_LINUX_BUILD_DIR})
