// The page by touch, put after browser/kelmo.js in kelmo.js: on a coarse pointer, or from the
// first touch, the arrows and the keys of play around the canvas; a swipe on the canvas steers,
// a tap on a key letter drawn there presses it (the back end reads the letter from the
// picture); a text field brings the system's keyboard to the game's line entry.
//
// Hooks for tests (window.kelmo): kelmo.touch() whether the touch controls show.
'use strict';

(function () {
  var kelmo = window.kelmo;
  var W = 640, H = 480;
  // A swipe this long (CSS pixels) is a turn; a touch that moves less is a tap.
  var kSwipe = 24;
  function el(id) { return document.getElementById(id); }
  function touching() { return document.body.classList.contains('touch'); }
  kelmo.touch = touching;

  function showControls() {
    if (touching()) return;
    document.body.classList.add('touch');
    el('hint').textContent = 'Swipe or the arrows steer; tap a red letter or a key to choose.';
    window.dispatchEvent(new Event('resize'));
  }

  function tap(code, name, shift) {
    kelmo.press(code, name, true, shift);
    kelmo.press(code, name, false, shift);
  }

  // The key of a typed character, as a keyboard's event would name it.
  function typeChar(c) {
    if (/^[a-z]$/i.test(c)) tap('Key' + c.toUpperCase(), c, c !== c.toLowerCase());
    else if (/^[0-9]$/.test(c)) tap('Digit' + c, c, false);
    else if (c === ' ') tap('Space', ' ', false);
    else tap('', c, false);
  }

  // The pad and the keys: held while the finger stays, so an arrow repeats as a held key.
  function holdable(button) {
    var code = button.dataset.code, name = button.dataset.key, down = false;
    function press(e) {
      e.preventDefault();
      if (down) return;
      down = true;
      kelmo.press(code, name, true, false);
    }
    function release() {
      if (!down) return;
      down = false;
      kelmo.press(code, name, false, false);
    }
    button.addEventListener('pointerdown', press);
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      button.addEventListener(type, release);
    });
    // Enter or Space on a focused button, or an assistive click.
    button.addEventListener('click', function (e) {
      if (e.detail === 0) tap(code, name, false);
    });
  }

  // A swipe on the canvas turns the snake at once, and again for each further stretch; a
  // touch that barely moved is a tap on the cell under it.
  function watchCanvas(canvas) {
    var from = null, swiped = false;
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse') return;
      // No mouse events after it: their focus on the canvas would take the text field's.
      e.preventDefault();
      showControls();
      from = { x: e.clientX, y: e.clientY };
      swiped = false;
      canvas.setPointerCapture(e.pointerId);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!from) return;
      var dx = e.clientX - from.x, dy = e.clientY - from.y;
      if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipe) return;
      var arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
                                              : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
      tap(arrow, arrow, false);
      from = { x: e.clientX, y: e.clientY };
      swiped = true;
    });
    canvas.addEventListener('pointerup', function (e) {
      if (!from) return;
      from = null;
      if (swiped) return;
      var box = canvas.getBoundingClientRect();
      var x = Math.floor((e.clientX - box.left) * W / box.width);
      var y = Math.floor((e.clientY - box.top) * H / box.height);
      var c = Module._kelmo_letter_at(x, y);
      if (c) typeChar(String.fromCharCode(c));
    });
    canvas.addEventListener('pointercancel', function () { from = null; });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  }

  // The text field: what is typed there goes to the game as keys, and the field stays empty.
  function watchField() {
    var field = el('type');
    field.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'insertText' && e.data) {
        e.preventDefault();
        Array.from(e.data).forEach(typeChar);
      } else if (e.inputType === 'deleteContentBackward') {
        e.preventDefault();
        tap('Backspace', 'Backspace', false);
      } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
        e.preventDefault();
        tap('Enter', 'Enter', false);
      }
    });
    // What a system keyboard composes comes whole at the composition's end.
    field.addEventListener('compositionend', function (e) {
      if (e.data) Array.from(e.data).forEach(typeChar);
      field.value = '';
    });
    field.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === 'Backspace') {
        e.preventDefault();
        tap(e.key, e.key, false);
      }
    });
    el('type-button').addEventListener('click', function () {
      field.hidden = false;
      field.focus();
    });
  }

  kelmo.lineEntry = function (waiting) {
    var field = el('type');
    if (!touching()) return;
    field.hidden = !waiting;
    if (waiting) field.focus();
    else field.blur();
  };

  kelmo.touchSetUp = function (canvas) {
    document.querySelectorAll('#pad button, #keys button[data-code]').forEach(holdable);
    watchCanvas(canvas);
    watchField();
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showControls();
    else window.addEventListener('touchstart', showControls, { once: true, passive: true });
  };
})();
