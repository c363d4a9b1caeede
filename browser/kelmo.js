// The page's script, put before the compiler's loader in kelmo.js: the canvas, the keys, the
// links and a page out of sight. The sound is browser/sound.js, the files in the browser's
// storage browser/storage.js, the touch controls browser/touch.js; they come after this file
// and add to window.kelmo.
//
// Hooks for tests (window.kelmo; notes, listen and heard are browser/sound.js's):
//   kelmo.ready      a promise, resolved once the files are loaded and the game starts (the
//                    title screen is drawn soon after: kelmo.stats.draws > 0)
//   kelmo.screen()   the picture last drawn, as 640x480 colour numbers (a Uint8Array, rows)
//   kelmo.recording() the recording of the game so far (a string)
//   kelmo.message()  the lines under the links, one a line ('' when none)
//   kelmo.model()    the program's modelled clock, in seconds (it stands while the page is
//                    out of sight)
//   kelmo.inLineEntry() whether the game's line entry waits for typed text
//   kelmo.ended      a promise, resolved with the exit status when the program ends
//   kelmo.build      the build this script is of (its program says its own:
//                    UTF8ToString(Module._kelmo_build_id()))
//   kelmo.stats      counts since the start: {sleeps, draws, presents, pixels, soundBlocks}
//                    (the program's turns given to the browser, the rectangles drawn, the
//                    presents that drew any, the pixels in them, the audio blocks that held
//                    sound)
//   kelmo.notes      the notes the game handed over for playing, oldest first: an array for
//                    each hand-over of [hertz, seconds] each (also those of before the first
//                    key or click, which do not sound)
//   kelmo.listen(n)  starts keeping the last n samples the page plays
//   kelmo.heard()    those samples: {path: 'worklet', 'script' or '' before the sound starts,
//                    rate: the samples' rate, playing: false once the audio has gone quiet
//                    (the context suspended), samples: an Array}
'use strict';

(function () {
  var W = 640, H = 480;
  var kelmo = {};
  window.kelmo = kelmo;
  var readyResolve, endedResolve;
  kelmo.ready = new Promise(function (r) { readyResolve = r; });
  kelmo.ended = new Promise(function (r) { endedResolve = r; });

  var canvas, ctx, image, colours = new Uint8Array(W * H);
  var wake = null;  // ends the program's sleep early
  kelmo.stats = { sleeps: 0, draws: 0, presents: 0, pixels: 0, soundBlocks: 0 };
  var dataDir = '/kelmo';

  function el(id) { return document.getElementById(id); }
  // The lines under the links, one for each topic, in the order they first came; a topic's
  // line is replaced by its next one, and taken away by an empty one.
  var lines = {};
  kelmo.say = function (topic, text) {
    var box = el('message');
    if (!box) return;
    if (!lines[topic]) {
      lines[topic] = box.appendChild(document.createElement('div'));
      lines[topic].hidden = true;
    }
    if (lines[topic].textContent === text) return;
    lines[topic].textContent = text;
    lines[topic].hidden = !text;
    el('side').classList.toggle('said', kelmo.message() !== '');
  };
  kelmo.message = function () {
    return Object.keys(lines).map(function (t) { return lines[t].textContent; })
        .filter(function (t) { return t; }).join('\n');
  };
  function say(text) { kelmo.say('page', text); }
  kelmo.screen = function () { return colours.slice(); };
  kelmo.model = function () { return Module._kelmo_model(); };
  kelmo.inLineEntry = function () { return Module._kelmo_in_line_entry() === 1; };
  // The game's line entry began (true) or ended; browser/touch.js offers a text field then.
  kelmo.lineEntry = function () {};
  function recordingBytes() {
    var p = Module._kelmo_recording_data(), n = Module._kelmo_recording_size();
    return HEAPU8.slice(p, p + n);
  }
  // The recording is ASCII throughout: its bytes are its characters.
  kelmo.recording = function () {
    var bytes = recordingBytes(), text = '';
    for (var i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };

  function cstr(s) {
    var n = lengthBytesUTF8(s) + 1, p = Module._malloc(n);
    stringToUTF8(s, p, n);
    return p;
  }

  // The picture: only the rectangles that changed, in the palette's colours.
  kelmo.draw = function (heap, pixels, rgb, x, y, w, h) {
    kelmo.stats.draws++;
    kelmo.stats.pixels += w * h;
    var data = image.data;
    for (var j = y; j < y + h; ++j) {
      for (var i = x; i < x + w; ++i) {
        var at = j * W + i, c = heap[pixels + at], o = at * 4;
        colours[at] = c;
        data[o] = heap[rgb + 3 * c];
        data[o + 1] = heap[rgb + 3 * c + 1];
        data[o + 2] = heap[rgb + 3 * c + 2];
        data[o + 3] = 255;
      }
    }
    ctx.putImageData(image, 0, 0, x, y, w, h);
  };

  // Out of sight, the program sleeps on until the page is shown again: no time passes for it
  // meanwhile (the back end's clock is held too), so a level is not lost unseen.
  var held = false, heldWake = null;
  function hold(hidden) {
    if (hidden === held) return;
    held = hidden;
    if (hidden) releaseKeys();
    Module._kelmo_hold(hidden ? 1 : 0);
    if (!hidden && heldWake) {
      var w = heldWake;
      heldWake = null;
      setTimeout(w, 0);
    }
  }

  kelmo.sleep = function (ms, wakeUp) {
    kelmo.stats.sleeps++;
    var done = false;
    function end() {
      if (done) return;
      if (held) {
        heldWake = end;
        return;
      }
      done = true;
      wake = null;
      clearTimeout(timer);
      wakeUp();
    }
    // Whole milliseconds, rounded up: a timer rounds down, and one that ends early costs a
    // second wake for the rest.
    var timer = setTimeout(end, Math.ceil(ms));
    wake = function () { setTimeout(end, 0); };
  };

  // The largest whole number of device pixels per game pixel that fits the window, less the
  // touch controls beside or under it. A touch screen takes the largest fit instead when a
  // whole number leaves a fifth of the room unused, and a window smaller than the picture
  // shows it scaled down: the pixels stay sharp, if not all the same size.
  var kWholeEnough = 0.8;
  function rescale() {
    if (!canvas) return;
    var dpr = window.devicePixelRatio || 1;
    var body = document.body, touch = body.classList.contains('touch');
    var w = window.innerWidth, h = window.innerHeight;
    body.classList.toggle('portrait', h > w);
    if (touch) {
      var pad = el('pad'), keys = el('keys'), gap = 8;
      if (h > w) h -= Math.max(pad.offsetHeight, keys.offsetHeight) + 2 * gap + el('side').offsetHeight;
      else w -= pad.offsetWidth + keys.offsetWidth + 2 * gap;
    }
    var fit = Math.min(w * dpr / W, h * dpr / H), whole = Math.floor(fit);
    var scale = whole >= 1 && (!touch || whole >= kWholeEnough * fit) ? whole : fit;
    var cssWidth = W * scale / dpr;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = (H * scale / dpr) + 'px';
    // The links beside the picture when they fit there, else folded over its corner.
    var side = el('side');
    side.classList.toggle('over', !touch && side.offsetWidth > (window.innerWidth - cssWidth) / 2);
  }

  // A change of the device pixels per CSS pixel alone (another monitor) fires no resize.
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function once() {
      query.removeEventListener('change', once);
      rescale();
      watchPixelRatio();
    });
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else el('stage').requestFullscreen().catch(function () {});
  }

  function mods(e) {
    return (e.shiftKey ? 1 : 0) | (e.getModifierState('CapsLock') ? 2 : 0) |
        (e.getModifierState('NumLock') ? 4 : 0) | (e.ctrlKey || e.altKey || e.metaKey ? 8 : 0);
  }
  function key(e, down) {
    var code = cstr(e.code), k = cstr(e.key);
    Module._kelmo_key(code, k, mods(e), down ? 1 : 0);
    Module._free(code);
    Module._free(k);
    if (wake) wake();
  }
  kelmo.wake = function () { if (wake) wake(); };  // browser/gamepad.js hands over changes too
  // Held keys stop repeating, as in the window: their key-up may go elsewhere.
  function releaseKeys() {
    if (!Module._kelmo_release_keys) return;
    Module._kelmo_release_keys();
    if (wake) wake();
  }
  // A key pressed (down) or let go on the page's own controls (browser/touch.js).
  kelmo.press = function (code, name, down, shift) {
    if (!Module._kelmo_key) return;
    if (down) {
      kelmo.startSound();
      kelmo.files.pressed();
    }
    var c = cstr(code), k = cstr(name);
    Module._kelmo_key(c, k, shift ? 1 : 0, down ? 1 : 0);
    Module._free(c);
    Module._free(k);
    if (wake) wake();
  };
  // The key to go from the game to the links and back: the game has no use for it.
  var kLeaveKey = 'F6';
  function toLinks() {
    var side = el('side');
    var first = el('fullscreen').getClientRects().length ? el('fullscreen') : el('menu');
    first.focus();
  }
  function keyDown(e) {
    kelmo.startSound();
    if (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
      e.preventDefault();
      if (e.repeat) return;
      releaseKeys();
      toggleFullScreen();
      return;
    }
    if (e.code === kLeaveKey) {
      e.preventDefault();
      if (!e.repeat) toLinks();
      return;
    }
    // The browser's own shortcuts stay out of the game; those with Ctrl or the system key
    // stay the browser's.
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    if (e.repeat) return;  // repeats are the game's own, as in the window
    kelmo.files.pressed();
    key(e, true);
  }

  // The files: kept in the browser's storage by browser/storage.js.
  kelmo.sync = function () { kelmo.files.sync(); };
  kelmo.loadFiles = function (dir, names, wakeUp) {
    dataDir = dir;
    kelmo.files.load(dir, names.split('\n'), function () {
      readyResolve();
      wakeUp();
    });
  };

  function download(name, bytes, type) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }
  function downloadFile(name) {
    try {
      download(name, FS.readFile(dataDir + '/' + name));
    } catch (e) {
      say('There is no ' + name + ' yet.');
    }
  }
  function upload(name, file) {
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer), tmp = '/upload.tmp';
      FS.writeFile(tmp, bytes);
      var n = cstr(name), p = cstr(tmp);
      var ok = Module._kelmo_check_upload(n, p);
      Module._free(n);
      Module._free(p);
      FS.unlink(tmp);
      if (!ok) {
        say('The file ' + file.name + ' is damaged: it was not taken, and ' + name +
            ' stays as it was.');
        return;
      }
      kelmo.files.upload(name, bytes, function (outcome) {
        if (outcome === 'stored') location.reload();
        else if (outcome === 'memory') say(name + ' was taken, in memory only.');
        else say('The browser\'s storage did not take ' + file.name + ': ' + name + ' stays as it was.');
      });
    });
  }

  function setUp() {
    canvas = el('screen');
    // Desynchronized: a change goes to the screen without a frame of the page's own
    // compositing, which costs more than the drawing.
    ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
    image = ctx.createImageData(W, H);
    canvas.focus();
    canvas.addEventListener('keydown', keyDown);
    canvas.addEventListener('keyup', function (e) {
      e.preventDefault();
      if (e.code !== kLeaveKey) key(e, false);
    });
    // From anywhere else on the page the same key comes back to the game.
    document.addEventListener('keydown', function (e) {
      if (e.code !== kLeaveKey || e.target === canvas) return;
      e.preventDefault();
      canvas.focus();
    });
    canvas.addEventListener('blur', releaseKeys);
    window.addEventListener('blur', releaseKeys);
    canvas.addEventListener('mousedown', function () { kelmo.startSound(); canvas.focus(); });
    // A click on the black around the canvas keeps the keys on it, as a click in the window;
    // the links give them back themselves after their click.
    document.addEventListener('mousedown', function (e) {
      if (e.target === canvas || (e.target.closest && e.target.closest('button, input'))) return;
      e.preventDefault();
      canvas.focus();
    });
    window.addEventListener('resize', rescale);
    watchPixelRatio();
    document.addEventListener('fullscreenchange', function () { rescale(); canvas.focus(); });
    el('menu').addEventListener('click', function () {
      var open = el('side').classList.toggle('open');
      el('menu').setAttribute('aria-expanded', open ? 'true' : 'false');
    });
    document.addEventListener('visibilitychange', function () { hold(document.hidden); });
    document.addEventListener('freeze', function () { hold(true); });
    document.addEventListener('resume', function () { hold(document.hidden); });
    el('fullscreen').addEventListener('click', function (e) { e.preventDefault(); toggleFullScreen(); });
    el('get-games').addEventListener('click', function (e) { e.preventDefault(); downloadFile('tolva.fil'); });
    el('get-top').addEventListener('click', function (e) { e.preventDefault(); downloadFile('tolvatt.dat'); });
    el('get-recording').addEventListener('click', function (e) {
      e.preventDefault();
      download('kelmo-recording.txt', recordingBytes(), 'text/plain');
    });
    [['put-games', 'tolva.fil'], ['put-top', 'tolvatt.dat']].forEach(function (pair) {
      var input = el(pair[0] + '-file');
      el(pair[0]).addEventListener('click', function (e) { e.preventDefault(); input.click(); });
      input.addEventListener('change', function () {
        if (input.files.length) upload(pair[1], input.files[0]);
        input.value = '';
      });
    });
    // A change not yet written through when the page goes is written now, as far as the
    // browser lets it finish.
    window.addEventListener('pagehide', function () { kelmo.files.sync(); });
    // Back to the game after a link, so that the keys go on reaching it.
    el('links').addEventListener('click', function () {
      el('side').classList.remove('open');
      el('menu').setAttribute('aria-expanded', 'false');
      setTimeout(function () { canvas.focus(); }, 0);
    });
    if (kelmo.touchSetUp) kelmo.touchSetUp(canvas);
    rescale();
  }

  Module.preRun = (Module.preRun || []).concat([setUp]);
  // The program is named as this script is, kelmo.HASH.wasm beside kelmo.HASH.js, so that the
  // two always come from one build.
  var script = document.currentScript ? document.currentScript.src : '';
  Module.locateFile = function (path, dir) {
    return /\.wasm$/.test(path) && /\.js$/.test(script) ? script.replace(/\.js$/, '.wasm') : dir + path;
  };
  Module.print = function (t) { console.log(t); };
  Module.printErr = function (t) { console.error(t); };
  // A program that stops on an error says so beside the canvas.
  window.addEventListener('error', function (e) { say('KELMO stopped: ' + e.message); });
  Module.onAbort = function (what) { say('KELMO stopped: ' + what); };
  kelmo.end = function (status, failure) {
    say(failure ? 'KELMO stopped: ' + failure : 'KELMO has ended. Reload the page to play again.');
    endedResolve(status);
  };
})();
