// rename in the browser: a kept file's change goes to the browser's storage first and the
// program waits for it (ASYNCIFY; see browser/storage.js). One that the storage refuses or
// aborts, or that would overwrite what another tab stored, fails as a full disk fails it:
// with an I/O error, and neither the file nor the stored one changed.
mergeInto(LibraryManager.library, {
  __syscall_rename__deps: ['$PATH_FS'],
  __syscall_rename__sig: 'iii',
  __syscall_rename: function(oldPath, newPath) {
    // Called again as the program wakes (ASYNCIFY): nothing here but what handleSleep runs
    // may change anything.
    var from = PATH_FS.resolve(UTF8ToString(oldPath)), to = PATH_FS.resolve(UTF8ToString(newPath));
    return Asyncify.handleSleep(function(wakeUp) {
      window.kelmo.files.rename(from, to, function(ok, errno) {
        wakeUp(ok ? 0 : -(errno || {{{ cDefine('EIO') }}}));
      });
    });
  },
});
