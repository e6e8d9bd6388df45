// The page around the game: the loading bar while the data file downloads, and sound
// started on the first click, touch or key (browsers keep it muted until then).
(function () {
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var loading = document.getElementById('loading');
  var canvas = document.getElementById('canvas');

  function showProgress(done, total) {
    var part = total > 0 ? Math.min(1, done / total) : 0;
    fill.style.width = (part * 100).toFixed(1) + '%';
    text.textContent = '正在加载… ' + (done / 1048576).toFixed(1) + ' / ' + (total / 1048576).toFixed(1) + ' MB';
  }

  window.Module = {
    canvas: canvas,
    // emscripten reports the download as "Downloading data... (done/total)".
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m) showProgress(Number(m[1]), Number(m[2]));
    },
    onRuntimeInitialized: function () {
      loading.classList.add('done');
      canvas.focus();
    },
    onAbort: function (what) {
      loading.classList.remove('done');
      text.textContent = '加载失败：' + what;
    }
  };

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
})();
