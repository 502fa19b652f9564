// Runs before the game's main() in the browser build. The store lives under /save, a folder
// kept in the browser's IndexedDB (emscripten's IDBFS): it is read in before main() and
// written back after every commit of the store (Module.sdSyncStore, called by PrefsStore).
// Without IndexedDB (node) /save stays in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/save';
  ENV.SCRAPDASH_CACHE_DIR = '';
  FS.mkdir('/save');
  if (typeof indexedDB === 'undefined') return;
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('sd-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('store: cannot read the saved progress: ' + err);
    removeRunDependency('sd-store');
  });
});

(function () {
  var syncing = false, again = false, failures = 0;
  Module.sdStoreSyncs = 0;  // finished syncs, for tests that reload after a save
  Module.sdStoreIdle = function () {
    return !syncing && !again;
  };
  Module.sdSyncStore = function () {
    if (typeof indexedDB === 'undefined') return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        // The store's journal may come and go while a sync walks the folder: try again,
        // and only a sync that keeps failing is reported.
        failures++;
        if (failures <= 3) again = true;
        else console.error('store: cannot save progress: ' + err);
      } else {
        failures = 0;
        Module.sdStoreSyncs++;
      }
      if (again) {
        again = false;
        Module.sdSyncStore();
      }
    });
  };
})();
