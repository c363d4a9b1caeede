// The page's sound, put after browser/kelmo.js in kelmo.js: the game's square wave, made in
// the program. An AudioWorklet plays the samples the program renders ahead (whole notes, as
// each tune is handed over) in order, and silence when it has none, off the main thread, so a
// busy game does not make it click. Where there is no AudioWorklet (a page that is not a
// secure context) a ScriptProcessorNode pulls the samples from the program as the window's
// device does. After a quiet while the context is suspended (and the script node taken off),
// so that nothing to play costs next to nothing.
//
// The program hands its notes over through kelmo.handedOver and kelmo.sound; the page starts
// the sound with kelmo.startSound at the first key or click (browsers allow it only after one).
'use strict';

(function () {
  var kelmo = window.kelmo;
  var kQuietMs = 1500;
  var audio = null, player = null, soundPath = '', waiting = null, posted = 0, quietTimer = 0;
  var heard = null, heardAt = 0, heardAll = false;  // the tap: the last samples played
  kelmo.notes = [];

  kelmo.handedOver = function (pairs) {
    var notes = [];
    for (var i = 0; i < pairs.length; i += 2) notes.push([pairs[i], pairs[i + 1]]);
    kelmo.notes.push(notes);
    if (kelmo.notes.length > 2048) kelmo.notes.splice(0, 1024);
  };
  function hear(block) {
    if (!heard) return;
    for (var i = 0; i < block.length; ++i) {
      heard[heardAt++] = block[i];
      if (heardAt === heard.length) { heardAt = 0; heardAll = true; }
    }
  }
  kelmo.listen = function (count) {
    heard = new Float32Array(count);
    heardAt = 0;
    heardAll = false;
    if (soundPath === 'worklet' && player) player.port.postMessage({ tap: true });
  };
  kelmo.heard = function () {
    var s = new Float32Array(0);
    if (heard && heardAll) {
      s = new Float32Array(heard.length);
      s.set(heard.subarray(heardAt));
      s.set(heard.subarray(0, heardAt), heard.length - heardAt);
    } else if (heard) {
      s = heard.slice(0, heardAt);
    }
    var playing = !!audio && audio.state === 'running';
    return { path: soundPath, rate: audio ? audio.sampleRate : 0, playing: playing,
             samples: Array.from(s) };
  };

  // The worklet's code, run in the audio thread's own scope: made a module from its text.
  function soundProcessor() {
    registerProcessor('kelmo-sound', class extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.chunks = [];
        this.at = 0;      // samples of the first chunk played
        this.done = 0;    // chunks played to their end
        this.blocks = 0;  // blocks that held sound, not yet reported
        this.tap = options.processorOptions.tap;
        this.port.onmessage = (e) => {
          if (e.data.samples) this.chunks.push(e.data.samples);
          if (e.data.tap) this.tap = true;
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        while (i < out.length && this.chunks.length) {
          const chunk = this.chunks[0], n = Math.min(out.length - i, chunk.length - this.at);
          out.set(chunk.subarray(this.at, this.at + n), i);
          i += n;
          this.at += n;
          if (this.at === chunk.length) {
            this.chunks.shift();
            this.at = 0;
            this.done++;
          }
        }
        out.fill(0, i);
        if (i) this.blocks++;
        if (this.tap) this.port.postMessage({ heard: out.slice() });
        if (this.blocks && !this.chunks.length) {
          this.port.postMessage({ dry: this.blocks, done: this.done });
          this.blocks = 0;
        }
        return true;
      }
    });
  }

  function quietSoon() {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(function () { quietTimer = 0; audio.suspend(); }, kQuietMs);
  }
  function play(samples) {
    if (waiting) { waiting.push(samples); return; }
    clearTimeout(quietTimer);
    quietTimer = 0;
    if (audio.state === 'suspended') audio.resume();
    posted++;
    player.port.postMessage({ samples: samples }, [samples.buffer]);
  }
  function startWorklet() {
    soundPath = 'worklet';
    waiting = [];
    var url = URL.createObjectURL(
        new Blob(['(' + soundProcessor + ')();'], { type: 'text/javascript' }));
    audio.audioWorklet.addModule(url).then(function () {
      URL.revokeObjectURL(url);
      player = new AudioWorkletNode(audio, 'kelmo-sound', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: { tap: heard != null },
      });
      player.port.onmessage = function (e) {
        if (e.data.heard) hear(e.data.heard);
        if (e.data.dry) {
          kelmo.stats.soundBlocks += e.data.dry;
          if (e.data.done === posted) quietSoon();  // else more is on its way
        }
      };
      player.connect(audio.destination);
      var early = waiting;
      waiting = null;
      early.forEach(play);
      if (!early.length) quietSoon();
    }, function () {
      URL.revokeObjectURL(url);
      waiting = null;
      startScript();
    });
    Module._kelmo_sound_on(audio.sampleRate, 1);
  }
  function startScript() {
    soundPath = 'script';
    var node = audio.createScriptProcessor(2048, 0, 1), quietSince = 0;
    var samples = Module._malloc(2048 * 4);
    node.onaudioprocess = function (e) {
      var out = e.outputBuffer.getChannelData(0);
      var busy = Module._kelmo_render(samples, out.length);
      out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
      hear(out);
      var now = audio.currentTime;
      if (busy) {
        quietSince = now;
        kelmo.stats.soundBlocks++;
      }
      else if (now - quietSince > kQuietMs / 1000) {
        node.disconnect();
        node.connected = false;
        audio.suspend();
      }
    };
    node.connected = false;
    node.wake = function () {
      quietSince = audio.currentTime;
      node.connect(audio.destination);
      node.connected = true;
      if (audio.state === 'suspended') audio.resume();
    };
    player = node;
    setTimeout(function () { if (!node.connected) audio.suspend(); }, kQuietMs);
    Module._kelmo_sound_on(audio.sampleRate, 0);
  }
  function startSound() {
    if (audio) return;
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try {
      audio = new AC({ sampleRate: Module._kelmo_sample_rate() });
    } catch (e) {
      audio = new AC();
    }
    if (audio.audioWorklet && window.AudioWorkletNode) startWorklet();
    else startScript();
  }
  // The program has queued notes: `samples` rendered ahead, or null when they are pulled.
  kelmo.sound = function (samples) {
    if (samples) play(samples);
    else if (player && !player.connected) player.wake();
  };

  kelmo.startSound = startSound;
})();
