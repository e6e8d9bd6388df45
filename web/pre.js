// The per-user folder (SDL's preference path, under /libsdl) lives in the browser's
// IndexedDB; it is read in before the game starts, so a reload finds the save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('zhuoyu-user-files');
  FS.syncfs(true, function (err) {
    if (err) console.warn('无法读取浏览器存储：' + err);
    removeRunDependency('zhuoyu-user-files');
  });
});
