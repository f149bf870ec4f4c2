"""The Python tests as one package, tests.FOLDER.MODULE, run from the top of
the source tree the same way by CTest and by hand:

    python3 -m unittest -v tests.game.test_startup.StartUp

The modules import the helpers of tests/support (the harness, replays, the
builds' paths) and of their own folder by these names, and find the builds
under test through tests/support/paths.py."""
