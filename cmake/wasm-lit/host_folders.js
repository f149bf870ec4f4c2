// The host's folders that GLOW_NODE_MOUNTS lists (colon-separated, absolute)
// mounted at their own paths in the program's file system when node runs
// it: the source tree's fixtures, the game's generated data.  Everything
// else (the scratch folders under /tmp) stays in memory, where standard
// output and error can be captured as the tests do.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  (process.env.GLOW_NODE_MOUNTS || '').split(':').filter(Boolean).forEach(function (dir) {
    FS.mkdirTree(dir);
    FS.mount(NODEFS, { root: dir }, dir);
  });
}]);
