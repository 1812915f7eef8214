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

  // The lock and the database are asked for as soon as the page has read the
  // program's script, while the program itself still downloads and compiles:
  // by the time it starts, both are usually there.
  var owner = null;
  var waitingForTheLock = [];
  function askForTheLock() {
    if (!navigator.locks) {
      owner = true;
      return;
    }
    function answered(isOwner) {
      if (owner !== null) return;
      owner = isOwner;
      waitingForTheLock.splice(0).forEach(function (done) { done(); });
    }
    navigator.locks.request('twinpath-store', { ifAvailable: true }, function (lock) {
      answered(lock !== null);
      // Held for as long as the page lives.
      if (lock) return new Promise(function () {});
    }).catch(function (e) {
      // A page that may not take locks plays on as a browser without them does.
      console.warn('Twinpath: no lock on the saved progress (' + e + ')');
      answered(true);
    });
  }
  function whenTheLockIsAnswered(done) {
    if (owner !== null) done();
    else waitingForTheLock.push(done);
  }
  var opening = null; // the folder whose database is being opened, and who waits for it
  function openTheDatabase(path) {
    opening = { path: path, waiting: [] };
    IDBFS.getDB(path, function () {
      var waiting = opening.waiting;
      opening.waiting = null;
      waiting.forEach(function (done) { done(); });
    });
  }
  function whenTheDatabaseIsOpen(path, done) {
    if (opening && opening.path === path && opening.waiting) opening.waiting.push(done);
    else done(); // open, or failed (the read below says why), or another folder
  }

  var store = {
    // Asks for the lock and the database of the player's usual folder.
    prepare: function (path) {
      if (owner === null && waitingForTheLock.length === 0) askForTheLock();
      if (!opening) openTheDatabase(path);
    },
    load: function (path, started) {
      store.prepare(path);
      whenTheLockIsAnswered(function () {
        whenTheDatabaseIsOpen(path, function () {
          readOnly = !owner;
          FS.mkdirTree(path);
          FS.mount(IDBFS, {}, path);
          dir = path;
          FS.syncfs(true, function (err) {
            if (err) console.warn('Twinpath: the saved progress could not be read back (' + err + '): starting afresh');
            if (readOnly && Module.twinpathNotice)
              Module.twinpathNotice(twinpathText('Twinpath is open in another tab: progress made here is not kept.'));
            started();
          });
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

// The player's folder as the program names it by default (main_web.cpp's
// DataDir), asked for once this script has been read in full.
Promise.resolve().then(function () { Module.twinpathStore.prepare('/data'); });

// Runs a piece of the program's work in a task of its own, as soon as the
// browser has done what waits for it (a timeout of 0 would wait longer).
Module.twinpathSoon = (function () {
  var waiting = [];
  var channel = new MessageChannel();
  channel.port1.onmessage = function () {
    var next = waiting.shift();
    if (next) next();
  };
  return function (work) {
    waiting.push(work);
    channel.port2.postMessage(0);
  };
})();

// The faces Japanese, Korean and Chinese are drawn in come in packages of
// their own beside the program (twinpath-<font>.js with its .data), loaded
// when the game needs one: the page asks for that of its language with the
// program, the program for any other once the player chooses its language.
// A package unpacks its font among the assets as it arrives.
Module.twinpathFonts = {
  // Asks for the package of the font Fonts/<name>, once; whether it may
  // still come (not when it could not be loaded).
  fetch: function (name) {
    var src = 'twinpath-' + name + '.js';
    var asked = document.querySelector('script[data-twinpath-font="' + src + '"]');
    if (asked) return !asked.hasAttribute('data-twinpath-failed');
    var script = document.createElement('script');
    script.src = src;
    script.async = true;
    script.setAttribute('data-twinpath-font', src);
    script.onerror = function () {
      script.setAttribute('data-twinpath-failed', '');
      console.warn('Twinpath: ' + src + ' could not be loaded: its texts are drawn in the game\'s own font');
    };
    document.body.appendChild(script);
    return true;
  }
};

// Browsers start sound only after the player touches the page. The music
// pieces are a package of their own (twinpath-music.js with its .data), asked
// for at that first touch so the first visit does not wait for them; the
// sound player starts its piece when it came.
(function () {
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  var musicAsked = false;
  function askForMusic() {
    if (musicAsked) return;
    musicAsked = true;
    var script = document.createElement('script');
    script.src = 'twinpath-music.js';
    script.async = true;
    script.onerror = function () { console.warn('Twinpath: twinpath-music.js could not be loaded: the game plays without music'); };
    document.body.appendChild(script);
  }
  events.forEach(function (t) { window.addEventListener(t, askForMusic, { capture: true, once: true }); });
  function wake() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    events.forEach(function (t) { window.removeEventListener(t, wake, true); });
  }
  events.forEach(function (t) { window.addEventListener(t, wake, true); });
})();

// The screen as the game needs it beside its size: the safe area's insets
// (a notch, rounded corners, the home bar) in device pixels, the notice and
// update strips counted as part of the top one while they show, how many device pixels make
// a CSS pixel, and whether a touch screen is held on its side. Measured again
// whenever the page changes size or turns, and now and then besides (a safe
// area can change without a resize); `version` counts the changes.
Module.twinpathScreen = (function () {
  var probe = null;
  var screenState = { version: 0, top: 0, right: 0, bottom: 0, left: 0, ratio: 1, sideways: false };
  var touch = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;

  function inset(style, side) { return parseFloat(style.getPropertyValue('padding-' + side)) || 0; }

  function measure() {
    if (!document.body) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.setAttribute('aria-hidden', 'true');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
        'env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var ratio = window.devicePixelRatio || 1;
    var top = inset(style, 'top');
    // The page's strips along the top (a notice, a new version) count as part of it too.
    ['notice', 'update'].forEach(function (id) {
      var strip = document.getElementById(id);
      if (strip && strip.offsetHeight > 0) top = Math.max(top, strip.getBoundingClientRect().bottom);
    });
    var next = {
      top: Math.round(top * ratio), right: Math.round(inset(style, 'right') * ratio),
      bottom: Math.round(inset(style, 'bottom') * ratio), left: Math.round(inset(style, 'left') * ratio),
      ratio: ratio, sideways: !!(touch && touch.matches) && window.innerWidth > window.innerHeight
    };
    var changed = false;
    for (var key in next) if (next[key] !== screenState[key]) { screenState[key] = next[key]; changed = true; }
    if (changed) screenState.version++;
  }

  // An installed game asks to stay upright where the browser lets it (in
  // fullscreen or as an installed app); elsewhere the refusal is expected.
  function holdUpright() {
    var standalone = window.matchMedia && window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
    if (!standalone && !document.fullscreenElement) return;
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
  }

  ['resize', 'orientationchange'].forEach(function (t) { window.addEventListener(t, measure); });
  document.addEventListener('fullscreenchange', holdUpright);
  setInterval(measure, 500);
  // The figures by number, for the program: top, right, bottom, left, ratio.
  screenState.figure = function (which) {
    return [screenState.top, screenState.right, screenState.bottom, screenState.left, screenState.ratio][which];
  };
  screenState.start = function () {
    measure();
    holdUpright();
  };
  return screenState;
})();

// What the game asks of the phone: a vibration, and the screen kept on. The
// browser lets go of a wake lock when the page is hidden; it is asked for
// again when the page is shown while the game still wants it.
Module.twinpathDevice = (function () {
  var wanted = false;
  var lock = null;
  var asking = false;
  function ask() {
    if (!wanted || lock || asking || document.hidden || !navigator.wakeLock) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (l) {
      asking = false;
      if (!wanted) {
        l.release();
        return;
      }
      lock = l;
      l.addEventListener('release', function () { if (lock === l) lock = null; });
    }, function () {
      asking = false; // refused (no permission, a hidden page): the screen dims as usual
    });
  }
  document.addEventListener('visibilitychange', function () { if (!document.hidden) ask(); });
  return {
    vibrate: function (pattern) {
      if (navigator.vibrate) navigator.vibrate(Array.prototype.slice.call(pattern));
    },
    keepScreenOn: function (on) {
      wanted = on;
      if (on) ask();
      else if (lock) {
        var l = lock;
        lock = null;
        l.release();
      }
    },
    // Whether the game wants the screen on now (tests ask).
    screenWanted: function () { return wanted; }
  };
})();

// The browser's Back (a phone's Back gesture) is the game's Back. The page
// keeps one history entry of its own on top; a Back that leaves it is handed
// to the game, which closes what is open and the entry is put back, or, with
// nothing left to close, the page goes on back. Entries never pile up.
Module.twinpathHistory = (function () {
  var waiting = false; // a Back handed to the game, not yet answered
  function ours() { return history.state !== null && typeof history.state === 'object' && history.state.twinpath === true; }
  return {
    start: function () {
      if (!ours()) history.pushState({ twinpath: true }, '');
      window.addEventListener('popstate', function () {
        if (ours() || waiting) return;
        waiting = true;
        Module.ccall('twinpath_back', null, [], []);
      });
    },
    stay: function () {
      waiting = false;
      if (!ours()) history.pushState({ twinpath: true }, '');
    },
    leave: function () {
      waiting = false;
      history.back();
    }
  };
})();
