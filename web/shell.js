// The page around the game: the loading screen, the error box, the notice
// strip, the program's arguments from the address, and the offline worker.
// The program itself (twinpath.js with twinpath.wasm and twinpath.data beside
// it) is loaded last and finds its settings in the global Module.
'use strict';

// Arguments from the address: ?seed=N, ?scene=NAME and ?debug; and the
// player's languages for the texts (--ui-lang), ?lang=TAG first, then the
// browser's `languages`. Values that do not fit are left out, those of the
// address with a warning; other keys are not ours and ignored.
function twinpathArgumentsFrom(search, warn, languages) {
  const params = new URLSearchParams(search);
  const args = [];
  if (params.has('seed')) {
    const seed = params.get('seed');
    if (/^[0-9]+$/.test(seed)) args.push('--seed', seed);
    else warn('Twinpath: ignoring seed "' + seed + '": digits only');
  }
  if (params.has('scene')) {
    const scene = params.get('scene');
    if (/^[A-Za-z0-9_]+$/.test(scene)) args.push('--scene', scene);
    else warn('Twinpath: ignoring scene "' + scene + '": letters, digits and _ only');
  }
  if (params.has('debug')) args.push('--verbose');
  const tag = /^[A-Za-z0-9_-]{1,35}$/;
  const wanted = [];
  if (params.has('lang')) {
    const lang = params.get('lang');
    if (tag.test(lang)) wanted.push(lang);
    else warn('Twinpath: ignoring lang "' + lang + '": a language tag such as ja or pt-BR');
  }
  for (const l of languages || []) if (typeof l === 'string' && tag.test(l)) wanted.push(l);
  if (wanted.length > 0) args.push('--ui-lang', wanted.join(','));
  return args;
}

// The language the game takes for the player's, from the browser's first one
// ("vi-VN" is "vi"), as the program reads it.
function twinpathLanguage(languages) {
  const first = (languages && languages[0]) || '';
  const code = (/^[A-Za-z]*/.exec(first)[0] || '').toLowerCase();
  return code === '' || code === 'c' || code === 'posix' || code.length > 3 ? 'en' : code;
}

// The packages loaded with the program besides its own: the board's pictures
// other than the classic set, which the game shows a Vietnamese player. A
// scene asked for by name (a tool's, such as the gallery of every picture)
// may show either set.
function twinpathPackagesFor(languages, search) {
  const classicOnly = twinpathLanguage(languages) === 'vi' && !new URLSearchParams(search).has('scene');
  const font = twinpathFontPackageFor(languages, search);
  return (classicOnly ? [] : ['twinpath-h.js']).concat(font ? [font] : []);
}

// The package of the face the texts are drawn in when the player's first
// language (?lang= first, then the browser's) is Japanese, Korean or
// Simplified Chinese, which the program's own download leaves out; null for
// the others. The program asks for one itself when the language it settles
// on needs another (twinpath_pre.js).
function twinpathFontPackageFor(languages, search) {
  const params = new URLSearchParams(search);
  const first = params.get('lang') || (languages && languages[0]) || '';
  const parts = String(first).toLowerCase().split(/[-_]/);
  if (parts[0] === 'ja') return 'twinpath-NotoSansCJKjp.js';
  if (parts[0] === 'ko') return 'twinpath-NotoSansCJKkr.js';
  const traditional = parts.slice(1).some(function (p) { return ['hant', 'tw', 'hk', 'mo'].indexOf(p) >= 0; });
  if (parts[0] === 'zh' && !traditional) return 'twinpath-NotoSansCJKsc.js';
  return null;
}

// The share of the download done, 0..1: bytes when the sizes are known, else
// the count of things the program still waits for.
class TwinpathProgress {
  constructor() {
    this._bytes = {};      // what -> {loaded, total}
    this._mostWaiting = 0;
    this._waiting = 0;
  }

  bytes(what, loaded, total) {
    this._bytes[what] = { loaded: loaded, total: total };
  }

  waiting(left) {
    this._waiting = left;
    this._mostWaiting = Math.max(this._mostWaiting, left);
  }

  fraction() {
    let loaded = 0, total = 0;
    for (const what in this._bytes) {
      const b = this._bytes[what];
      if (b.total > 0) {
        loaded += Math.min(b.loaded, b.total);
        total += b.total;
      }
    }
    if (total > 0) return loaded / total;
    if (this._mostWaiting > 0) return (this._mostWaiting - this._waiting) / this._mostWaiting;
    return 0;
  }
}

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progressBar = document.getElementById('progress');
  const progressFill = document.getElementById('progress-fill');
  const percent = document.getElementById('percent');
  const errorBox = document.getElementById('error');
  const errorText = document.getElementById('error-text');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const progress = new TwinpathProgress();
  let started = false;
  let failed = false;

  function showProgress() {
    if (started) return;
    // Downloaded is not yet running: the last percent waits for the first frame.
    const shown = Math.min(99, Math.floor(progress.fraction() * 100));
    progressFill.style.width = shown + '%';
    percent.textContent = shown + '%';
    progressBar.setAttribute('aria-valuenow', String(shown));
  }

  function showError(sentence) {
    if (failed) return;
    failed = true;
    errorText.textContent = sentence;
    errorBox.style.display = 'flex';
    loading.classList.add('hidden');
  }

  function loadFailed() {
    showError(started
      ? twinpathText('Twinpath stopped because of an error. Reload the page to play again.')
      : twinpathText('Twinpath could not be loaded. Check your connection, then reload the page.'));
  }

  function showNotice(text) {
    if (text === undefined || text === null || String(text) === '') {
      notice.classList.remove('shown');
      return;
    }
    noticeText.textContent = String(text);
    notice.classList.add('shown');
  }

  document.getElementById('notice-close').addEventListener('click', function () { showNotice(''); });
  document.getElementById('error-reload').addEventListener('click', function () { location.reload(); });

  // A page that plays like an app: no menu on a long press, no pinch zoom.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  window.addEventListener('error', function () { if (!started) loadFailed(); });

  // The program's wasm is fetched here rather than by the program, so its
  // bytes count on the progress bar; it is compiled while it comes down.
  function instantiateWasm(imports, receiveInstance) {
    const url = Module.locateFile ? Module.locateFile('twinpath.wasm', '') : 'twinpath.wasm';
    fetch(url, { credentials: 'same-origin' })
      .then(function (response) {
        if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
        const total = Number(response.headers.get('Content-Length')) || 0;
        progress.bytes('wasm', 0, total);
        if (!response.body || !WebAssembly.instantiateStreaming) {
          return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
        }
        const reader = response.body.getReader();
        let loaded = 0;
        const counted = new ReadableStream({
          pull: function (controller) {
            return reader.read().then(function (step) {
              if (step.done) {
                controller.close();
                return;
              }
              loaded += step.value.length;
              progress.bytes('wasm', loaded, total);
              showProgress();
              controller.enqueue(step.value);
            });
          }
        });
        // Whatever type the server gives it, these bytes are the program.
        return WebAssembly.instantiateStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }),
                                                imports);
      })
      .then(function (result) { receiveInstance(result.instance, result.module); })
      .catch(function (e) {
        console.error('Twinpath: cannot load the program: ' + e);
        loadFailed();
      });
    return {}; // the exports come later, through receiveInstance
  }

  window.Module = {
    canvas: canvas,
    arguments: twinpathArgumentsFrom(location.search, function (text) { console.warn(text); }, navigator.languages),
    instantiateWasm: instantiateWasm,
    setStatus: function (text) {
      const counted = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (counted) {
        progress.bytes('data', Number(counted[1]), Number(counted[2]));
        showProgress();
      }
    },
    monitorRunDependencies: function (left) {
      progress.waiting(left);
      showProgress();
    },
    onAbort: function () { loadFailed(); },
    // The game calls this once it has drawn its first frame.
    twinpathStarted: function () {
      if (started) return;
      started = true;
      Module.twinpathStartedAt = performance.now(); // the time to the first frame, for measuring
      progressFill.style.width = '100%';
      percent.textContent = '100%';
      loading.classList.add('hidden');
      canvas.classList.remove('unseen');
      canvas.focus();
      keepOffline();
    },
    // A line for the player at the top of the page; empty text takes it away.
    twinpathNotice: showNotice,
    // The game could not start (its exit code): its reason is in the console.
    twinpathFailed: function (code) {
      console.error('Twinpath could not start (exit code ' + code + ')');
      showError(twinpathText('Twinpath could not start. Reload the page to try again.'));
    },
  };

  // Installing the page as an app. The browser's offer is kept for the
  // game's "Install app"; iOS Safari makes none, and the player is told how.
  let installOffer = null;
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();
    installOffer = e;
  });
  window.addEventListener('appinstalled', function () { installOffer = null; });
  function installed() {
    return navigator.standalone === true || matchMedia('(display-mode: standalone)').matches;
  }
  function installedByHand() {
    const ua = navigator.userAgent;
    const apple = /iPhone|iPad|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    return apple && /Safari/.test(ua) && !/CriOS|FxiOS|EdgiOS/.test(ua);
  }
  Module.twinpathCanInstall = function () {
    return !installed() && (installOffer !== null || installedByHand());
  };
  Module.twinpathInstall = function () {
    if (installed()) return;
    if (installOffer) {
      const offer = installOffer;
      installOffer = null; // an offer is good for one prompt
      offer.prompt();
      return;
    }
    if (installedByHand()) showNotice(twinpathText('To install Twinpath, tap Share, then Add to Home Screen.'));
  };

  // The offline worker is registered once the game runs: by then the page has
  // downloaded the site, and the worker keeps those same files rather than
  // downloading them a second time beside the page.
  let keeping = false;
  function keepOffline() {
    if (keeping || !('serviceWorker' in navigator)) return;
    keeping = true;
    navigator.serviceWorker.register('sw.js').then(offerUpdates, function (e) {
      console.warn('Twinpath: playing offline is not available: ' + e);
    });
  }

  // A newer build on the server installs beside this one and waits: the page
  // says so once, and its Update button lets the game keep what it has, then
  // hands over to the newer build and reloads into it. Every page of the game
  // reloads when another build takes over, so none runs on two builds' files.
  function offerUpdates(registration) {
    const strip = document.getElementById('update');
    const button = document.getElementById('update-now');
    let offered = null;
    let updating = false;
    let controlled = !!navigator.serviceWorker.controller;

    function offer(worker) {
      if (!worker || worker === offered || !navigator.serviceWorker.controller) return;
      offered = worker;
      button.disabled = false;
      strip.classList.add('shown');
    }

    // The game's last moves are in IndexedDB before the page goes.
    function afterSaving(then) {
      if (started && Module._twinpath_checkpoint) Module._twinpath_checkpoint();
      if (Module.twinpathStore) Module.twinpathStore.afterWriting(then);
      else then();
    }

    button.addEventListener('click', function () {
      if (!offered || updating) return;
      updating = true;
      button.disabled = true;
      const worker = offered;
      afterSaving(function () { worker.postMessage({ type: 'take-over' }); });
    });
    document.getElementById('update-close').addEventListener('click', function () {
      strip.classList.remove('shown');
    });

    navigator.serviceWorker.addEventListener('controllerchange', function () {
      // The first build taking the page it started is not a change of build.
      if (!controlled) {
        controlled = true;
        return;
      }
      updating = true;
      afterSaving(function () { location.reload(); });
    });

    function watch(worker) {
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') offer(worker);
      });
    }
    // The browser may have begun to fetch the newer build before this page asked.
    offer(registration.waiting);
    watch(registration.installing);
    registration.addEventListener('updatefound', function () { watch(registration.installing); });
    // Each start looks for a newer build, and so does a page kept open for
    // days whenever the player comes back to it. Offline, there is none.
    function look() {
      if (!updating && navigator.serviceWorker.controller) registration.update().catch(function () {});
    }
    look();
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible') look();
    });
  }

  // The packages and the program download at once, and run as each arrives.
  // A package asks to be unpacked before the program starts; one that comes
  // after the program got that far is unpacked on arrival, the program
  // waiting for it.
  const packages = twinpathPackagesFor(navigator.languages, location.search);
  let packagesLeft = packages.length;
  let programWaits = false;
  Module.preRun = [function () {
    programWaits = true;
    if (packagesLeft > 0) Module.addRunDependency('twinpath-packages');
  }];
  function packageRan() {
    packagesLeft--;
    if (!programWaits) return;
    Module.preRun.splice(0).forEach(function (unpack) { unpack(); });
    if (packagesLeft === 0) Module.removeRunDependency('twinpath-packages');
  }
  // They are asked for once the loading screen has been painted, so that
  // their downloads do not hold that paint back (a browser that does not say
  // when it paints, or a page opened behind others, asks a moment later).
  let asked = false;
  function askForTheProgram() {
    if (asked) return;
    asked = true;
    packages.concat(['twinpath.js']).forEach(function (src) {
      const script = document.createElement('script');
      script.src = src;
      script.async = true;
      script.onerror = loadFailed;
      if (src !== 'twinpath.js') script.onload = packageRan;
      // Without its font the game still starts, drawing in its own.
      if (src.indexOf('twinpath-NotoSansCJK') === 0) {
        script.setAttribute('data-twinpath-font', src);
        script.onerror = function () {
          script.setAttribute('data-twinpath-failed', '');
          console.warn('Twinpath: ' + src + ' could not be loaded: its texts are drawn in the game\'s own font');
          packageRan();
        };
      }
      document.body.appendChild(script);
    });
  }
  try {
    new PerformanceObserver(function (list, observer) {
      observer.disconnect();
      askForTheProgram();
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {
    askForTheProgram();
  }
  setTimeout(askForTheProgram, 200);
})();
