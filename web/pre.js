// The per-user folder (SDL's preference path, under /libsdl) lives in the browser's
// IndexedDB; it is read in before the game starts, so a reload finds the save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  // without IndexedDB at all the files only live in memory: each copy then fails
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    console.warn('无法读取浏览器存储：没有 IndexedDB');
    Module.zhuoyuNoStorage = true;
    return;
  }
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('zhuoyu-user-files');
  FS.syncfs(true, function (err) {
    if (err) console.warn('无法读取浏览器存储：' + err);
    removeRunDependency('zhuoyu-user-files');
  });
});
