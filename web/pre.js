// Runs before the game's program starts: turns the page's query into the command line,
// keeps the data folder in IndexedDB, publishes the run report, and maps the browser's
// back gesture onto the game's back key.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA = '/data';
  var RUN = '/run';
  var page = (typeof window !== 'undefined' && window.wobblePage) || {};
  var status = page.status || function () {};
  var storageKept = true;

  // "?autoplay&levels=3&seed=7&verbose&level=NAME&settings=URL" -> the game's options.
  function commandLine(search, settingsFile) {
    var query = new URLSearchParams(search);
    var args = ['--data-dir', DATA, '--report', RUN + '/report.json'];
    var flags = { autoplay: '--autoplay', verbose: '--verbose', gallery: '--gallery' };
    var values = { levels: '--levels', seed: '--seed', level: '--level' };
    query.forEach(function (value, key) {
      if (flags[key] && value !== '0' && value !== 'false') args.push(flags[key]);
      else if (values[key]) args.push(values[key], value);
    });
    if (settingsFile) args.push('--settings', settingsFile);
    return args;
  }

  // A settings file given by URL is read from the page's own site only.
  function settingsUrl(search) {
    var raw = new URLSearchParams(search).get('settings');
    if (!raw) return null;
    var url = new URL(raw, location.href);
    if (url.origin !== location.origin) throw new Error('settings must come from this site: ' + raw);
    return url.href;
  }

  // Serialised and batched: one write-out to IndexedDB at a time, started at the end of
  // the frame that changed the folder, so it never sees a file half-way through a write.
  var syncing = false, again = false, scheduled = false;
  function syncNow() {
    scheduled = false;
    if (!storageKept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('progress could not be saved in the browser: ' + err);
      if (again) { again = false; scheduleSync(); }
    });
  }
  function scheduleSync() {
    if (scheduled) return;
    scheduled = true;
    Promise.resolve().then(syncNow);
  }
  function inData(path) {
    return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0);
  }
  function watchWrites() {
    ['rename', 'unlink', 'rmdir', 'mkdir', 'truncate'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (a, b) {
        var result = original.apply(this, arguments);
        if (inData(FS.absolutePath ? FS.absolutePath(a) : a) || inData(b)) scheduleSync();
        return result;
      };
    });
    var close = FS.close;
    FS.close = function (stream) {
      var written = stream && stream.path && (stream.flags & 3) !== 0 && inData(stream.path);
      var result = close.apply(this, arguments);
      if (written) scheduleSync();
      return result;
    };
  }

  function storageUnavailable(why) {
    storageKept = false;
    console.warn('storage unavailable: ' + why);
    if (page.storageBlocked) page.storageBlocked(String(why));
  }

  function mountData() {
    FS.mkdir(DATA);
    var blocked = null;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) blocked = 'this browser keeps no IndexedDB';
    } catch (e) {
      blocked = e && e.message ? e.message : String(e);
    }
    if (blocked) return storageUnavailable(blocked);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      return storageUnavailable(e);
    }
    addRunDependency('wobble-data');
    FS.syncfs(true, function (err) {
      if (err) {
        try { FS.unmount(DATA); } catch (e) { /* left in memory */ }
        try { FS.mkdir(DATA); } catch (e) { /* already there */ }
        storageUnavailable(err && err.message ? err.message : err);
      } else {
        watchWrites();
      }
      removeRunDependency('wobble-data');
    });
  }

  function loadSettings() {
    var url;
    try {
      url = settingsUrl(location.search);
    } catch (e) {
      Module.wobbleStartError = e.message;
      return;
    }
    if (!url) return;
    addRunDependency('wobble-settings');
    fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
      return response.text();
    }).then(function (text) {
      FS.writeFile(RUN + '/settings.json', text);
      Module.wobbleSettingsFile = RUN + '/settings.json';
    }, function (e) {
      Module.wobbleStartError = 'cannot read the settings ' + url + ': ' + e.message;
    }).then(function () { removeRunDependency('wobble-settings'); });
  }

  // The phone's back gesture walks the page's history: one step is kept in hand, and each
  // use of it is handed to the game as its back key.
  function watchBack() {
    Module.wobbleBackPresses = 0;
    history.pushState({ wobble: 1 }, '');
    window.addEventListener('popstate', function () {
      Module.wobbleBackPresses++;
      history.pushState({ wobble: 1 }, '');
    });
  }

  function publishReport(code) {
    var report = null;
    try {
      report = JSON.parse(FS.readFile(RUN + '/report.json', { encoding: 'utf8' }));
    } catch (e) { /* no report: the run did not get that far */ }
    window.wobbleExitStatus = code;
    if (report) {
      window.wobbleReport = report;
      console.log('report: ' + JSON.stringify(report));
    }
    console.log('exit: ' + code);
    status(code === 0 ? 'The run has ended.' : 'The run ended with status ' + code + '.');
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir(RUN);
    mountData();
    loadSettings();
    watchBack();
  }]);
  Module.noInitialRun = true;
  Module.onRuntimeInitialized = function () {
    if (Module.wobbleStartError) {
      console.error('wobble: ' + Module.wobbleStartError);
      status(Module.wobbleStartError);
      return;
    }
    if (page.started) page.started(storageKept);
    callMain(commandLine(location.search, Module.wobbleSettingsFile));
    exitWhenMainReturns();
  };

  // The game waits for every frame, so callMain comes back at its first wait, and the real
  // return of main comes later, out of a wait, where nothing calls exit: the run would end
  // with no exit status and no report on the page. The runtime's own promise of that return
  // (the one an asynchronous ccall uses) ends the run with main's status.
  function exitWhenMainReturns() {
    if (typeof Asyncify === 'undefined' || !Asyncify.currData || runtimeExited || ABORT) return;
    new Promise(function (resolve, reject) {
      Asyncify.asyncPromiseHandlers = { resolve: resolve, reject: reject };
    }).then(function (status) {
      if (runtimeExited || ABORT) return;
      try {
        exit(status);
      } catch (e) {
        handleException(e);
      }
    }, function (e) {
      handleException(e);
    });
  }
  Module.onExit = publishReport;
  // The log's own level decides the console's.
  function toConsole(text) {
    if (/^error: /.test(text)) console.error(text);
    else if (/^warning: /.test(text)) console.warn(text);
    else console.log(text);
  }
  Module.print = toConsole;
  Module.printErr = toConsole;
  Module.canvas = document.getElementById('canvas');
})();
