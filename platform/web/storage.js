// Runs inside the game's module, before main: browser storage for the data folder, and the
// assets that are fetched while the game runs (the pictures, as the levels need them).

// The data folder (--data-dir /data) lives in IndexedDB: read before main runs, written after
// every flush of the store (main.cpp calls Module.orvelleSaved). Each write copies the whole
// save file, so when two tabs play, the later save wins whole.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('orvelle-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('orvelle: cannot read the saved game from browser storage: ' + error);
    removeRunDependency('orvelle-storage');
  });
});

var orvelleStorage = { writing: false, again: false, waiters: [], writes: 0 };

function orvelleWriteStorage() {
  orvelleStorage.writing = true;
  FS.syncfs(false, function (error) {
    orvelleStorage.writing = false;
    if (error) console.error('orvelle: cannot write the saved game to browser storage: ' + error);
    else orvelleStorage.writes++;
    if (orvelleStorage.again) {
      orvelleStorage.again = false;
      orvelleWriteStorage();
      return;
    }
    var waiters = orvelleStorage.waiters;
    orvelleStorage.waiters = [];
    waiters.forEach(function (resolve) { resolve(orvelleStorage.writes); });
  });
}

Module['orvelleSaved'] = function () {
  if (orvelleStorage.writing) orvelleStorage.again = true;  // one write at a time
  else orvelleWriteStorage();
};

// Resolves (with the number of writes so far) once no write to browser storage is pending.
Module['orvelleStorageSettled'] = function () {
  return new Promise(function (resolve) {
    if (!orvelleStorage.writing) resolve(orvelleStorage.writes);
    else orvelleStorage.waiters.push(resolve);
  });
};

// An asset the game asked for (FileUtils::requestAsset): fetched from the site beside the page
// and written under the asset root, where the game finds it on its next look. A failed fetch is
// tried again a little later.
var orvelleFetches = {};
Module['orvelleFetchAsset'] = function (path) {
  if (orvelleFetches[path]) return;
  orvelleFetches[path] = true;
  fetch(path).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  }).then(function (bytes) {
    FS.writeFile('/assets/' + path, new Uint8Array(bytes));
  }).catch(function (error) {
    console.error('orvelle: cannot fetch ' + path + ' (' + error + '); trying again');
    setTimeout(function () { delete orvelleFetches[path]; Module['orvelleFetchAsset'](path); }, 2000);
  });
};
