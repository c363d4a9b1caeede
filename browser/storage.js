// The page's files in the browser's storage, put after browser/kelmo.js in kelmo.js: the kept
// files (tolva.fil and tolvatt.dat) read into memory before the game starts, and each change
// to one written to IndexedDB in a transaction of its own that ends, stored or not, on its
// own complete or abort event. The game's replacing rename of a kept file waits for its
// transaction (browser/store_rename.js), so a write the storage refuses fails the game's file
// operation and leaves the file as it was.
//
// Tabs of the page share the storage. Each tab holds every kept file as it last read or wrote
// it there, and writes one only where the stored file is still that, in the same transaction:
// a file another tab stored since is never overwritten. That write fails instead, and this
// tab reads the newer file in, so that the game's next operation starts from it. A tab writes
// only the files it changed.
//
// Where the browser keeps no site data, the files are in memory only, and a line says so.
'use strict';

(function () {
  var kelmo = window.kelmo;
  var files = {};
  kelmo.files = files;

  // The database of the page's earlier builds (emscripten's IDBFS): the files it stored are
  // found, and a page of then still reads what this one stores.
  var kStore = 'FILE_DATA', kVersion = 21, kFileMode = 33188;  // a plain file, rw-r--r--
  var kMemoryOnly = 'This browser keeps no site data for this page: the saved games and the ' +
      'Top Ten are kept in memory only, until the page closes (the links download them).';
  var kNotStored = 'Could not write the files to the browser\'s storage.';
  var kOtherTab = 'KELMO is open in another tab as well. Both keep what they save, but a file ' +
      'saved there is not seen here until a reload, and a save here over it fails.';
  var kNotKept = 'The browser may delete the saved games and the Top Ten when it runs short ' +
      'of space: it did not grant this page lasting storage (the links download them).';

  var dir = '/kelmo', kept = [];
  var db = null;     // null: the files are in memory only
  var stored = {};   // each kept file as this tab last read or wrote it there (null: none)
  var jobs = [], working = false;
  var pressed = false;

  function path(name) { return dir + '/' + name; }
  function keptName(full) {
    var at = full.lastIndexOf('/');
    var name = full.slice(at + 1);
    return full.slice(0, at) === dir && kept.indexOf(name) >= 0 ? name : null;
  }
  function inMemory(name) {
    try {
      return FS.readFile(path(name));
    } catch (e) {
      return null;
    }
  }
  function intoMemory(name, bytes) {
    if (bytes) FS.writeFile(path(name), bytes);
    else if (inMemory(name)) FS.unlink(path(name));
  }
  function same(a, b) {
    if (!a || !b) return !a && !b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  function contentsOf(entry) {
    return entry && entry.contents ? new Uint8Array(entry.contents) : null;
  }

  // One transaction at a time, in the order asked, each starting from what the one before
  // stored.
  function queue(job) {
    jobs.push(job);
    if (!working) next();
  }
  function next() {
    var job = jobs.shift();
    working = !!job;
    if (job) job(next);
  }

  // Writes `changes` ([{name, bytes}], bytes null for no file) in one transaction, each only
  // where the stored file is still as this tab holds it unless `anyway`. Ends with
  // done('stored'), done('newer', names) (another tab stored one of them since: nothing
  // written, the newer ones read in) or done('refused') (refused or aborted: nothing written).
  function transact(changes, anyway, done) {
    var newer = [], tx;
    try {
      tx = db.transaction([kStore], 'readwrite');
    } catch (e) {
      done('refused');  // the connection is gone
      return;
    }
    var store = tx.objectStore(kStore), left = changes.length;
    changes.forEach(function (change) {
      store.get(path(change.name)).onsuccess = function (e) {
        var now = contentsOf(e.target.result);
        if (!anyway && !same(now, stored[change.name])) newer.push({ name: change.name, bytes: now });
        if (--left || newer.length) return;
        try {
          changes.forEach(function (c) {
            if (c.bytes) store.put({ timestamp: new Date(), mode: kFileMode, contents: c.bytes }, path(c.name));
            else store.delete(path(c.name));
          });
        } catch (e) {
          tx.abort();
        }
      };
    });
    tx.oncomplete = function () {
      if (!newer.length) {
        changes.forEach(function (c) { stored[c.name] = c.bytes; });
        done('stored');
        return;
      }
      newer.forEach(function (n) {
        stored[n.name] = n.bytes;
        intoMemory(n.name, n.bytes);
      });
      done('newer', newer.map(function (n) { return n.name; }));
    };
    tx.onabort = function () { done('refused'); };
  }

  // `transact` queued, with the changes as they are when its turn comes.
  function write(changesThen, anyway, done) {
    queue(function (next) {
      var changes = changesThen();
      if (!changes.length) {
        next();
        return;
      }
      transact(changes, anyway, function (outcome, names) {
        kelmo.say('storage', outcome === 'refused' ? kNotStored : '');
        if (outcome === 'stored') kelmo.say('newer', '');
        if (outcome === 'newer') {
          kelmo.say('newer', names.join(' and ') + ' had been saved in another tab since this tab ' +
                    'read it: this tab has read it in again, and did not keep its own change.');
        }
        done(outcome);
        next();
      });
    });
  }

  // Asks the browser, once in the tab's life, not to delete the stored files to make room;
  // its refusal is said. The tab's session holds where that stands ('upload': to be asked on
  // the page an upload reloads, 'asked', 'refused'), so that a reload neither asks again nor
  // forgets the refusal.
  var kAnswer = 'kelmo-lasting-storage';
  function answer(value) {
    try {
      if (value) sessionStorage.setItem(kAnswer, value);
      return sessionStorage.getItem(kAnswer);
    } catch (e) {
      return null;
    }
  }
  var asked = false;
  function askToKeep() {
    var was = answer();
    if (asked || was === 'asked' || was === 'refused') return;
    if (!navigator.storage || !navigator.storage.persist) return;
    asked = true;
    answer('asked');
    navigator.storage.persist().then(function (granted) {
      if (granted) return;
      answer('refused');
      kelmo.say('lasting', kNotKept);
    }, function () {});
  }

  // The other tabs of the page, met on a channel of their own; while there are any, a line
  // says what sharing the storage with them means.
  function meetOtherTabs() {
    if (!window.BroadcastChannel) return;
    var me = Math.random().toString(36).slice(2), others = {};
    var channel = new BroadcastChannel('kelmo-files');
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.hello) channel.postMessage({ here: me });
      if (m.hello || m.here) others[m.hello || m.here] = true;
      if (m.bye) delete others[m.bye];
      kelmo.say('tabs', Object.keys(others).length ? kOtherTab : '');
    };
    channel.postMessage({ hello: me });
    window.addEventListener('pagehide', function () { channel.postMessage({ bye: me }); });
    window.addEventListener('pageshow', function (e) {
      if (e.persisted) channel.postMessage({ hello: me });
    });
  }

  // Reads the kept files `names` of `dataDir` into memory; done() once they are there, or
  // once the storage has refused and the files are in memory only.
  files.load = function (dataDir, names, done) {
    dir = dataDir;
    kept = names;
    try { FS.mkdir(dir); } catch (e) {}
    function memoryOnly() {
      kelmo.say('storage', kMemoryOnly);
      done();
    }
    var req;
    try {
      req = indexedDB.open(dir, kVersion);
    } catch (e) {
      memoryOnly();
      return;
    }
    req.onupgradeneeded = function () {
      var d = req.result;
      var store = d.objectStoreNames.contains(kStore) ? req.transaction.objectStore(kStore)
                                                      : d.createObjectStore(kStore);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = function (e) {
      e.preventDefault();
      memoryOnly();
    };
    req.onsuccess = function () {
      var d = req.result, found = {}, tx;
      try {
        tx = d.transaction([kStore], 'readonly');
      } catch (e) {
        d.close();
        memoryOnly();
        return;
      }
      kept.forEach(function (name) {
        tx.objectStore(kStore).get(path(name)).onsuccess = function (e) {
          found[name] = contentsOf(e.target.result);
        };
      });
      tx.oncomplete = function () {
        db = d;
        kept.forEach(function (name) {
          stored[name] = found[name];
          intoMemory(name, found[name]);
        });
        if (answer() === 'refused') kelmo.say('lasting', kNotKept);
        else if (answer() === 'upload') askToKeep();
        meetOtherTabs();
        done();
      };
      tx.onabort = function () {
        d.close();
        memoryOnly();
      };
    };
  };

  // The player has pressed a key: what the game stores from now on is the player's.
  files.pressed = function () { pressed = true; };

  // The program's rename of `from` to `to` (whole paths): a kept file's change goes to the
  // storage first, then the memory follows. done(true), or done(false, errno) with the file
  // system's errno, or none where the storage refused.
  files.rename = function (from, to, done) {
    var changes = [];
    try {
      if (keptName(to)) changes.push({ name: keptName(to), bytes: FS.readFile(from) });
      if (keptName(from)) changes.push({ name: keptName(from), bytes: null });
    } catch (e) {
      done(false, e.errno);
      return;
    }
    function renameInMemory() {
      try {
        FS.rename(from, to);
      } catch (e) {
        done(false, e.errno);
        return;
      }
      done(true);
    }
    if (!db || !changes.length) {
      renameInMemory();
      return;
    }
    write(function () { return changes; }, false, function (outcome) {
      if (outcome !== 'stored') {
        done(false);
        return;
      }
      renameInMemory();
      if (pressed) askToKeep();
    });
  };

  // Each kept file this tab changed otherwise than by a rename, written back.
  files.sync = function () {
    if (!db) return;
    write(function () {
      return kept.filter(function (name) { return !same(inMemory(name), stored[name]); })
          .map(function (name) { return { name: name, bytes: inMemory(name) }; });
    }, false, function () {});
  };

  // An upload the game's readers took, stored as `name` over whatever is stored: the player
  // chose to replace it. done('stored'), done('refused'), or done('memory') when the files
  // are in memory only (it is taken there).
  files.upload = function (name, bytes, done) {
    if (!db) {
      intoMemory(name, bytes);
      done('memory');
      return;
    }
    write(function () { return [{ name: name, bytes: bytes }]; }, true, function (outcome) {
      if (outcome === 'stored') {
        intoMemory(name, bytes);
        if (!answer()) answer('upload');  // asked for on the page that follows
      }
      done(outcome);
    });
  };
})();
