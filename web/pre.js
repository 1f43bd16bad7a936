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

// The store written out at once, for a page that is going away: the whole folder replaces what
// IndexedDB holds, in one transaction that is opened, filled and committed within this call.
// A page torn down right after it has handed everything to the browser; one torn down sooner
// loses the transaction as a whole, and IndexedDB still holds the last write that completed.
// (FS.syncfs would first list IndexedDB's side, which takes a round trip a closing page may not
// get.) Module.pourly.synced counts completed writes, as for the game's own syncs.
Module.pourly.flushStore = function () {
  var db = IDBFS.dbs["/data"];
  if (!db) return false;
  var mount = FS.lookupPath("/data").node.mount;
  var entries = [];
  IDBFS.getLocalSet(mount, function (err, local) {
    if (err) throw err;
    Object.keys(local.entries).sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (e, entry) {
        if (e) throw e;
        entries.push([path, entry]);
      });
    });
  });
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite", { durability: "strict" });
  } catch (e) {
    tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
  }
  var store = tx.objectStore(IDBFS.DB_STORE_NAME);
  store.clear();
  entries.forEach(function (e) { store.put(e[1], e[0]); });
  tx.oncomplete = function () {
    Module.pourly.synced = (Module.pourly.synced || 0) + 1;
  };
  tx.onerror = function () {
    console.error("store: cannot write to IndexedDB: " + tx.error);
  };
  if (tx.commit) tx.commit();
  return true;
};
