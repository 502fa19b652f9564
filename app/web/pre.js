// Runs before the game's main() in the browser build. The store lives under /save, a folder
// kept in the browser's IndexedDB (emscripten's IDBFS): it is read in before main() and
// written back after every commit of the store (Module.sdStoreCommitted, called by
// PrefsStore). A sync to IndexedDB takes a while, and a tab closed within it would lose the
// commit, so each commit's image of the store is also kept in localStorage, which is written
// at once; at the next start that image, the newest state, is put back in place of the
// synced file. Without IndexedDB (node) /save stays in memory.
(function () {
  var PREFIX = 'scrapdash.store:';

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(text) {
    var s = atob(text);
    var out = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
    return out;
  }
  function storage() {
    try {
      return typeof localStorage === 'undefined' ? null : localStorage;
    } catch (e) {
      return null;  // storage switched off for the page
    }
  }

  // The kept images, written over what IndexedDB gave back (their journals are older).
  function restoreImages() {
    var ls = storage();
    if (!ls) return;
    for (var i = 0; i < ls.length; ++i) {
      var key = ls.key(i);
      if (!key || key.indexOf(PREFIX) !== 0) continue;
      var path = key.slice(PREFIX.length);
      if (path.indexOf('/save/') !== 0) continue;
      try {
        var bytes = fromBase64(ls.getItem(key));
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        ['-wal', '-shm', '-journal'].forEach(function (suffix) {
          try {
            FS.unlink(path + suffix);
          } catch (e) {
          }
        });
        FS.writeFile(path, bytes);
      } catch (e) {
        console.error('store: cannot put back the kept copy of ' + path + ': ' + e);
      }
    }
  }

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
      restoreImages();
      removeRunDependency('sd-store');
    });
  });

  var syncing = false, again = false, failures = 0;
  Module.sdStoreSyncs = 0;  // finished syncs, for tests that reload after a save
  Module.sdStoreIdle = function () {
    return !syncing && !again;
  };
  // A commit of the store at 'path': keep its image (only the player's store, under /save,
  // outlives the page), then sync the folder to IndexedDB.
  Module.sdStoreCommitted = function (path, image) {
    if (path.indexOf('/save/') !== 0) return;
    var ls = storage();
    if (ls && image.length) {
      try {
        ls.setItem(PREFIX + path, toBase64(image));
      } catch (e) {
        // Full or refused: an older image must not come back over newer progress.
        try {
          ls.removeItem(PREFIX + path);
        } catch (e2) {
        }
      }
    }
    Module.sdSyncStore();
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
