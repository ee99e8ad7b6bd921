// Runs inside the game's loader, before the game starts (linked with --pre-js).
// The player's profile folder (the progress, analytics.jsonl, bramble.log) is kept in IndexedDB:
// it is read into memory before the game starts, and copied back after each save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('bramble-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('Bramble: the saved progress could not be read from the browser', err);
    removeRunDependency('bramble-save');
  });
});

// One copy at a time; a save during a copy is copied right after it.
Module.brambleFlushing = false;
Module.brambleFlushAgain = false;
Module.brambleFlushFiles = function () {
  if (Module.brambleFlushing) {
    Module.brambleFlushAgain = true;
    return;
  }
  Module.brambleFlushing = true;
  FS.syncfs(false, function (err) {
    Module.brambleFlushing = false;
    if (err) console.error('Bramble: the progress could not be kept in the browser', err);
    if (Module.brambleFlushAgain) {
      Module.brambleFlushAgain = false;
      Module.brambleFlushFiles();
    } else if (Module.brambleReloadPending) {
      location.reload();
    } else if (Module.onFilesFlushed) {
      Module.onFilesFlushed();
    }
  });
};

// The picture never came back: once the game's save is in IndexedDB, the page starts again.
Module.brambleReloadWhenSaved = function () {
  Module.brambleReloadPending = true;
  Module.brambleFlushFiles();
};

// A file of the profile folder as text (or bytes), or null (the page's analytics download uses it).
Module.brambleReadProfileFile = function (name, bytes) {
  try {
    return FS.readFile('/save/bramble/' + name, bytes ? {} : { encoding: 'utf8' });
  } catch (e) {
    return null;
  }
};
