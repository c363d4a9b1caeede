// The page's game controllers (the Gamepad API), put into kelmo.js after browser/kelmo.js:
// their buttons and left stick go to the program as they change, which makes them keys
// (platform/host/pad_keys.h). The API tells of no change by itself, so the pads are looked
// at, and only while one is connected: a page without one does nothing here. A look costs a
// wake of the page (a 60 Hz loop alone is 1.5 % of a core): 60 a second while the pad is in
// use, 20 while it rests, which still sees a tap of 50 ms.
//
// Hooks for tests: kelmo.stats.padLooks counts the looks; kelmo.padListening() says whether
// the page listens for pads being connected.
'use strict';

(function () {
  var kelmo = window.kelmo;
  var shown = {};  // by the pad's index: the buttons' values and the stick as last handed over
  var timer = null;
  var busy = 0;  // performance.now() until which the pads are in use
  var kBusyFor = 2000, kBusyLook = 1000 / 60, kRestLook = 1000 / 20, kStickStep = 0.05;
  kelmo.stats.padLooks = 0;

  function pads() {
    return navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
  }

  function look() {
    timer = null;
    kelmo.stats.padLooks++;
    var changed = false;
    // Until the program is there, what the pads do waits for it.
    if (typeof Module._kelmo_pad_button !== 'function') return again();
    pads().forEach(function (pad) {
      if (!pad || !shown[pad.index]) return;
      var was = shown[pad.index];
      pad.buttons.forEach(function (b, i) {
        // A trigger's value is how far it is pulled; a button without one is pressed or not.
        var value = Math.max(b.value || 0, b.pressed ? 1 : 0);
        if (value === (was.buttons[i] || 0)) return;
        was.buttons[i] = value;
        Module._kelmo_pad_button(pad.index, i, value);
        changed = true;
      });
      // A stick at rest trembles a little: only a move of kStickStep counts as one.
      var x = pad.axes[0] || 0, y = pad.axes[1] || 0;
      if (Math.abs(x - was.x) >= kStickStep || Math.abs(y - was.y) >= kStickStep ||
          (x === 0 && y === 0 && (was.x || was.y))) {
        was.x = x;
        was.y = y;
        Module._kelmo_pad_stick(pad.index, x, y);
        changed = true;
      }
    });
    if (changed) {
      busy = performance.now() + kBusyFor;
      kelmo.wake();
    }
    again();
  }
  function held() {
    return Object.keys(shown).some(function (i) {
      return shown[i].buttons.some(function (v) { return v; });
    });
  }
  function again() {
    if (!Object.keys(shown).length) return;
    var resting = performance.now() >= busy && !held();
    timer = setTimeout(look, resting ? kRestLook : kBusyLook);
  }

  function connected(e) {
    shown[e.gamepad.index] = { buttons: [], x: 0, y: 0 };
    if (timer === null) look();
  }
  function disconnected(e) {
    if (!shown[e.gamepad.index]) return;
    delete shown[e.gamepad.index];
    if (typeof Module._kelmo_pad_lost === 'function') Module._kelmo_pad_lost(e.gamepad.index);
    if (!Object.keys(shown).length && timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    attend();
  }

  // While the page listens for pads the browser looks for them itself, 60 times a second: it
  // listens only for kAttention after the page opens or the player uses it, and while a pad
  // is connected. A pad is then plugged in (or, as browsers ask, a button on it pressed).
  var listening = false, quiet = null, kAttention = 20000;
  function attend() {
    if (!listening) {
      window.addEventListener('gamepadconnected', connected);
      window.addEventListener('gamepaddisconnected', disconnected);
      listening = true;
    }
    clearTimeout(quiet);
    quiet = setTimeout(function () {
      if (Object.keys(shown).length) return;  // its loss calls attend() again
      window.removeEventListener('gamepadconnected', connected);
      window.removeEventListener('gamepaddisconnected', disconnected);
      listening = false;
    }, kAttention);
  }
  kelmo.padListening = function () { return listening; };
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, attend, { capture: true, passive: true });
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') attend();
  });
  attend();
})();
