// The page around the game: checks the browser, lays the canvas out, shows the download, passes
// the page's lifecycle and the back gesture to the game, and offers window.orvelle to scripts
// (the end-to-end tests). The game itself is orvelle.js; its data loader is orvelle-data.js.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var statusLine = document.getElementById('status');
  var bar = document.querySelector('#bar div');
  var message = document.getElementById('message');
  var params = new URLSearchParams(location.search);

  function showMessage(text, button) {
    loading.style.display = 'none';
    canvas.style.display = 'none';
    message.textContent = text;
    if (button) {
      var b = document.createElement('button');
      b.textContent = button.label;
      b.onclick = button.action;
      message.appendChild(document.createElement('br'));
      message.appendChild(b);
    }
    message.style.display = 'block';
  }

  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('Orvelle needs a browser with WebAssembly. Please open this page in a current browser.');
    return;
  }
  if (!hasWebGL()) {
    showMessage('Orvelle needs WebGL, which this browser has turned off or does not offer. ' +
                'Please turn on hardware acceleration or open this page in another browser.');
    return;
  }

  // The design is chosen once, by the launch handler's rule (h / w >= 1.6: the tall 320 x 568
  // design); the canvas keeps its aspect inside the viewport, the rest is background.
  var tall = window.innerHeight / window.innerWidth >= 1.6;
  var aspect = tall ? 568 / 320 : 480 / 320;
  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    var cw = Math.min(w, h / aspect), ch = cw * aspect;
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = (w - cw) / 2 + 'px';
    canvas.style.top = (h - ch) / 2 + 'px';
  }
  layout();
  window.addEventListener('resize', layout);

  // ?seed=N seeds the game after launch; ?script=TEXT runs script commands right after launch
  // (as the desktop player's --seed and --script do); window.orvelle.script gives their result.
  var args = ['--data-dir', '/data', '--assets', '/assets'];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('script')) args.push('--script', '/tmp/page-script.txt');
  var scriptResolve;
  var scriptDone = new Promise(function (resolve) { scriptResolve = resolve; });
  var stderr = [];
  var started = false;
  var readyResolve;
  var ready = new Promise(function (resolve) { readyResolve = resolve; });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { stderr.push(text); console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
        statusLine.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1048576 * 10) / 10 + ' MB';
      }
    },
    preRun: [function () {
      if (params.has('script')) Module.FS.writeFile('/tmp/page-script.txt', params.get('script'));
    }],
    orvelleScriptDone: function (code) { scriptResolve({ code: code, errors: stderr.slice() }); },
    postRun: [function () {
      started = true;
      loading.style.display = 'none';
      canvas.focus();
      readyResolve();
    }],
    onAbort: function (what) {
      showMessage('Orvelle stopped: ' + what, { label: 'Reload', action: function () { location.reload(); } });
    },
    // The game ended itself (the back key on the main menu): a page cannot quit.
    orvelleEnded: function () {
      showMessage('Orvelle has closed. Your game is saved.',
                  { label: 'Play again', action: function () { location.reload(); } });
    }
  };

  // Hidden is the background (the game saves); shown again is the foreground.
  function hidden() { if (started) Module._orvelle_background(); }
  function shown() { if (started) Module._orvelle_foreground(); }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden(); else shown();
  });
  window.addEventListener('pagehide', hidden);
  window.addEventListener('pageshow', function (e) { if (e.persisted) shown(); });

  // The browser's back gesture is the game's back key: one history entry stands in front of the
  // page and is put back each time the gesture takes it.
  history.pushState({ orvelle: true }, '');
  window.addEventListener('popstate', function () {
    if (started) Module._orvelle_back_key();
    history.pushState({ orvelle: true }, '');
  });

  // For scripts driving the page (tests/web): the game's script commands, its files and storage.
  window.orvelle = {
    ready: ready,
    tall: tall,
    script: scriptDone,
    // Runs script commands now; resolves to { code, errors } (code 0: all went through).
    run: function (script) {
      return ready.then(function () {
        var before = stderr.length;
        var code = Module.ccall('orvelle_run_script', 'number', ['string'], [script]);
        return { code: code, errors: stderr.slice(before) };
      });
    },
    readFile: function (path) { return Module.FS.readFile(path, { encoding: 'utf8' }); },
    storageSettled: function () { return Module.orvelleStorageSettled(); },
    hide: hidden,
    show: shown
  };

  function load(src) {
    var s = document.createElement('script');
    s.src = src;
    s.onerror = function () {
      showMessage('Orvelle could not be loaded (' + src + '). Please check the connection and reload.',
                  { label: 'Reload', action: function () { location.reload(); } });
    };
    document.body.appendChild(s);
    return s;
  }
  load('orvelle-data.js').onload = function () { load('orvelle.js'); };
})();
