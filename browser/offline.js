// Puts the page's service worker (sw.js, made by the build) in place once the page has
// loaded, so that the game's own files come first: it keeps the page's files, and after one
// visit the game loads and plays with no network. Browsers have service workers only in a
// secure context (https, or http on this machine's own addresses).
'use strict';

(function () {
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('KELMO will not play offline: ' + e.message);
    });
  });
})();
