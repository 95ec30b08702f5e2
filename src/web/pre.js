// pre.js: before main, the saved state's folder is mounted on IndexedDB and read back from it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('cm-save');
  FS.syncfs(true, function (e) {
    if (e) console.warn('saved state: cannot read the browser storage: ' + e);
    removeRunDependency('cm-save');
  });
});
