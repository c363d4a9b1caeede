// fsync in the browser's storage: the storage is written through, and the program waits for it
// (ASYNCIFY). Debian's emscripten reports a refused write as success here, so a saved game the
// storage never took would look saved; a refusal is an I/O error, as a full disk is.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(err) {
        wakeUp(err ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
