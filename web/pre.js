// Runs before the game starts: the store's folder is mounted on IndexedDB and read back first,
// so the game opens the progress of the last visit.
Module.pourly = Module.pourly || {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("pourly-store");
  FS.syncfs(true, function (err) {
    if (err) console.error("store: cannot read IndexedDB: " + err);
    removeRunDependency("pourly-store");
  });
});
