// The page around the game: the loading bar over the whole download (wasm and data),
// sound started on the first click, touch or key (browsers keep it muted until then),
// lasting storage asked for, the save made when the page is hidden or left, Esc kept
// for the game in fullscreen, and the offline copy (service worker).
(function () {
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var loading = document.getElementById('loading');
  var canvas = document.getElementById('canvas');
  var note = document.getElementById('note');
  var build = window.ZHUOYU_BUILD || { version: '', files: {} };
  var WASM = 'zhuoyu.wasm', DATA = 'zhuoyu.data';

  // Each file's share of the download, counted in its own bytes; the sizes come from
  // the build (build.js), so a compressed transfer still fills the bar once.
  var size = { wasm: build.files[WASM] || 0, data: build.files[DATA] || 0 };
  var part = { wasm: 0, data: 0 };
  function showProgress() {
    var total = size.wasm + size.data;
    var done = part.wasm * size.wasm + part.data * size.data;
    var share = total > 0 ? Math.min(1, done / total) : (part.wasm + part.data) / 2;
    fill.style.width = (share * 100).toFixed(1) + '%';
    text.textContent = total > 0
      ? '正在加载… ' + (done / 1048576).toFixed(1) + ' / ' + (total / 1048576).toFixed(1) + ' MB'
      : '正在加载…';
  }

  function showNote(line, seconds) {
    note.textContent = line;
    note.classList.add('shown');
    clearTimeout(showNote.timer);
    showNote.timer = setTimeout(function () { note.classList.remove('shown'); }, seconds * 1000);
  }

  // The wasm is fetched here, its bytes counted as they arrive, and compiled while it
  // streams in as emscripten would.
  function instantiateWasm(imports, ready) {
    fetch(WASM, { credentials: 'same-origin' }).then(function (res) {
      if (!res.ok) throw new Error(WASM + ' ' + res.status);
      var body = res;
      if (res.body && window.ReadableStream) {
        var reader = res.body.getReader(), got = 0;
        body = new Response(new ReadableStream({
          pull: function (c) {
            return reader.read().then(function (r) {
              if (r.done) { part.wasm = 1; showProgress(); c.close(); return; }
              got += r.value.byteLength;
              if (size.wasm) part.wasm = Math.min(1, got / size.wasm);
              showProgress();
              c.enqueue(r.value);
            });
          }
        }), { headers: { 'Content-Type': 'application/wasm' } });
      }
      if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(body, imports);
      return body.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (r) {
      part.wasm = 1;
      showProgress();
      ready(r.instance, r.module);
    }, function (e) {
      window.Module.onAbort(String(e && e.message || e));
    });
    return {};
  }

  function askLastingStorage() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) {
      if (granted) return;
      var line = '浏览器没有答应长期保存本站数据：清理浏览数据时，存档会一起丢失。';
      console.warn(line);
      showNote(line, 8);
    }, function () {});
  }

  window.Module = {
    canvas: canvas,
    instantiateWasm: instantiateWasm,
    // emscripten reports the data file as "Downloading data... (done/total)".
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m && Number(m[2]) > 0) {
        part.data = Math.min(1, Number(m[1]) / Number(m[2]));
        showProgress();
      }
    },
    // How many canvas pixels a CSS pixel gets: the device's, but no more than twice and
    // no wider than 2560 in all, so a phone at 3x or a 4K screen do not hold huge buffers.
    pixelRatio: function () {
      var dpr = window.devicePixelRatio || 1;
      var w = canvas.getBoundingClientRect().width || 1;
      return Math.max(1, Math.min(dpr, 2, 2560 / w));
    },
    onRuntimeInitialized: function () {
      loading.classList.add('done');
      canvas.focus();
      askLastingStorage();
    },
    onAbort: function (what) {
      loading.classList.remove('done');
      text.textContent = '加载失败：' + what;
    }
  };
  showProgress();

  var GESTURES = ['pointerdown', 'touchend', 'keydown'];
  function unlockAudio() {
    var sdl = window.Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;  // the game has not opened its sound yet; the next gesture tries again
    if (ctx.state === 'running') return stopListening();
    ctx.resume().then(function () {
      if (ctx.state === 'running') stopListening();
    });
  }
  function stopListening() {
    GESTURES.forEach(function (type) { window.removeEventListener(type, unlockAudio, true); });
  }
  GESTURES.forEach(function (type) { window.addEventListener(type, unlockAudio, true); });

  // A hidden page may be frozen or closed without another event: save now.
  function hidden() {
    if (window.Module._zhuoyu_page_hidden && window.Module.calledRun) window.Module._zhuoyu_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // In fullscreen the browser takes Esc to leave it; where the keyboard can be locked,
  // Esc goes to the game (pause) and holding it leaves fullscreen, as the browser says.
  document.addEventListener('fullscreenchange', function () {
    var kb = navigator.keyboard;
    if (!kb || !kb.lock) return;
    if (document.fullscreenElement) kb.lock(['Escape']).catch(function () {});
    else kb.unlock();
  });

  // No page zoom or scroll from a double tap, a pinch or a swipe.
  ['gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  // The offline copy: the service worker caches this build's files (build.js names them).
  if ('serviceWorker' in navigator && window.isSecureContext && build.version) {
    var register = function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('离线缓存不可用：' + e);
      });
    };
    // after the game's own download, which it would otherwise compete with
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register);
  }
})();
