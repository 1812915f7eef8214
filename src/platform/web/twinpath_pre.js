// The browser's side of the game, run before the program starts.

// The player's folder lives in IndexedDB. It is read back before the store is
// opened, and written after every commit. One tab at a time keeps it: a second
// tab of the game plays on a copy and says that what it does is not kept,
// instead of writing over the first tab's progress.
Module.twinpathStore = (function () {
  var dir = null;
  var readOnly = false;
  var saving = false;
  var again = false;
  var whenWritten = [];

  function holdTheStore(done) {
    if (!navigator.locks) {
      done(true);
      return;
    }
    navigator.locks.request('twinpath-store', { ifAvailable: true }, function (lock) {
      done(lock !== null);
      // Held for as long as the page lives.
      if (lock) return new Promise(function () {});
    });
  }

  var store = {
    load: function (path, started) {
      holdTheStore(function (owner) {
        readOnly = !owner;
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        dir = path;
        FS.syncfs(true, function (err) {
          if (err) console.warn('Twinpath: the saved progress could not be read back (' + err + '): starting afresh');
          if (readOnly && Module.twinpathNotice)
            Module.twinpathNotice('Twinpath is open in another tab: progress made here is not kept.');
          started();
        });
      });
    },
    save: function () {
      if (readOnly || dir === null) return;
      if (saving) {
        again = true;
        return;
      }
      saving = true;
      FS.syncfs(false, function (err) {
        saving = false;
        if (err) console.warn('Twinpath: the progress could not be saved (' + err + ')');
        if (again) {
          again = false;
          store.save();
        } else {
          whenWritten.splice(0).forEach(function (done) { done(); });
        }
      });
    },
    // Calls `done` once no write to IndexedDB is under way any more.
    afterWriting: function (done) {
      if (saving || again) whenWritten.push(done);
      else done();
    },
    // Whether a write to IndexedDB is under way (tests wait for it before reloading).
    busy: function () { return saving || again; },
    readOnly: function () { return readOnly; }
  };
  return store;
})();

// Browsers start sound only after the player touches the page.
(function () {
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  function wake() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    events.forEach(function (t) { window.removeEventListener(t, wake, true); });
  }
  events.forEach(function (t) { window.addEventListener(t, wake, true); });
})();
