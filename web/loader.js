// The page's side of the game, before and around emscripten's runtime: it loads the build's
// files with a progress bar, starts the sound on the first gesture a browser lets start it,
// keeps a real text input over the game's text field so a phone's keyboard types into it, and
// registers the service worker that keeps the game playable offline.
(function () {
  "use strict";
  var pourly = (Module.pourly = Module.pourly || {});

  // Sound. A browser creates an AudioContext suspended until a gesture it counts: a touchend,
  // pointerup, click or key, never a touchstart. Every context the runtime makes is kept, and
  // every such gesture resumes those not running, for as long as the page lives: a resume that
  // fails or a context the system suspends later (a call, another tab) is tried again.
  var contexts = [];
  var Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    var Tracked = function (options) {
      var context = options === undefined ? new Native() : new Native(options);
      contexts.push(context);
      return context;
    };
    Tracked.prototype = Native.prototype;
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  }
  function resumeAudio() {
    contexts.forEach(function (context) {
      if (context.state !== "running" && context.state !== "closed") {
        context.resume().catch(function () {});
      }
    });
  }
  ["touchend", "pointerup", "click", "keydown"].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
  pourly.audioStates = function () {
    return contexts.map(function (context) { return context.state; });
  };

  // The game's text field. The game reports the field a tap may type into each frame
  // (Module.pourly.textField: its rectangle in canvas pixels, its text, whether it is
  // selected); the input lies over it, so the tap lands on a real input and the phone opens its
  // keyboard. The input's value mirrors the field's text; each change becomes the game's own
  // typing (backspaces, then text) and Enter submits, one step a frame, so the game sees every
  // backspace. The game's text wins whenever the two differ with nothing pending (its
  // character limit, say).
  var input = document.getElementById("text-field");
  var canvas = Module.canvas;
  var mirror = "";
  var composing = false;
  var steps = [];
  function call(name, types, args) {
    if (Module.ccall) Module.ccall(name, null, types, args);
  }
  function queueEdit(before, after) {
    var same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) same++;
    for (var i = Array.from(before.slice(same)).length; i > 0; i--) steps.push({ erase: true });
    if (after.length > same) steps.push({ text: after.slice(same) });
  }
  function takeInput() {
    if (composing) return;
    queueEdit(mirror, input.value);
    mirror = input.value;
  }
  input.addEventListener("input", takeInput);
  input.addEventListener("compositionstart", function () { composing = true; });
  input.addEventListener("compositionend", function () {
    composing = false;
    takeInput();
  });
  input.addEventListener("focus", function () { call("pourly_text_field_focus", [], []); });
  // Keys typed into the input are its own; only Escape (back) and F3 reach the game as keys.
  ["keydown", "keypress", "keyup"].forEach(function (type) {
    input.addEventListener(type, function (event) {
      if (event.key === "Escape" || event.key === "F3") return;
      event.stopPropagation();
      if (type === "keydown" && event.key === "Enter" && !event.isComposing) {
        event.preventDefault();
        takeInput();
        steps.push({ enter: true });
      }
    });
  });
  // Before each frame: at most one step into the game.
  pourly.beforeFrame = function () {
    var step = steps.shift();
    if (!step) return;
    if (step.erase) call("pourly_text_field_key", ["number"], [0]);
    else if (step.enter) call("pourly_text_field_key", ["number"], [1]);
    else call("pourly_text_field_type", ["string"], [step.text]);
  };
  // After each frame: the input follows the field.
  pourly.afterFrame = function () {
    var field = pourly.textField;
    if (!field) {
      if (input.style.display !== "none") {
        input.style.display = "none";
        if (document.activeElement === input) input.blur();
      }
      return;
    }
    // Never smaller than a fingertip (44 CSS pixels), centred on the field.
    var box = canvas.getBoundingClientRect();
    var sx = box.width / canvas.width, sy = box.height / canvas.height;
    var w = Math.max(field.w * sx, 44), h = Math.max(field.h * sy, 44);
    input.style.left = box.left + (field.x + field.w / 2) * sx - w / 2 + "px";
    input.style.top = box.top + (field.y + field.h / 2) * sy - h / 2 + "px";
    input.style.width = w + "px";
    input.style.height = h + "px";
    input.style.display = "block";
    if (!steps.length && !composing && field.text !== mirror) input.value = mirror = field.text;
    if (!field.focused && document.activeElement === input && !steps.length) input.blur();
  };

  // Loading: the wasm (compiled while it arrives) and the data, with one bar for both; the
  // runtime's script comes once the data is in, as it takes the data at once when it starts.
  var files = typeof POURLY_FILES === "object" ? POURLY_FILES : null;
  var loading = document.getElementById("loading");
  var fill = loading.querySelector(".fill");
  var status = loading.querySelector(".status");
  function fail(error) {
    loading.className = "failed";
    loading.style.display = "flex";
    status.textContent = "Pourly could not load: " + (error && error.message ? error.message : error);
    console.error("pourly: loading failed: " + error);
  }
  pourly.loadFailed = fail;
  function hideWhenDrawn() {
    if (pourly.frames >= 1) loading.style.display = "none";
    else if (!pourly.ended) requestAnimationFrame(hideWhenDrawn);
  }
  requestAnimationFrame(hideWhenDrawn);
  if (!files) return;

  var received = { wasm: 0, data: 0 };
  var total = files.wasm.size + files.data.size;
  function progress() {
    var share = Math.min(1, (received.wasm + received.data) / total);
    fill.style.width = (share * 100).toFixed(1) + "%";
    pourly.loaded = share;
  }
  // The answer's body as it arrives (already decoded when the server sent it compressed).
  function counted(name, key) {
    return fetch(name).then(function (answer) {
      if (!answer.ok) throw new Error(name + ": HTTP " + answer.status);
      var reader = answer.body.getReader();
      var body = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (part.done) return controller.close();
            received[key] += part.value.byteLength;
            progress();
            controller.enqueue(part.value);
          });
        },
      });
      return new Response(body, { headers: { "Content-Type": answer.headers.get("Content-Type") || "" } });
    });
  }
  // Into the browser's cache meanwhile (the name is immutable), for the script tag below.
  fetch(files.js.name).catch(function () {});
  var wasm = counted(files.wasm.name, "wasm").then(function (answer) {
    if (WebAssembly.compileStreaming && answer.headers.get("Content-Type") === "application/wasm") {
      return WebAssembly.compileStreaming(answer);
    }
    return answer.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  Module.locateFile = function (path) {
    if (/\.wasm$/.test(path)) return files.wasm.name;
    if (/\.data$/.test(path)) return files.data.name;
    return path;
  };
  Module.instantiateWasm = function (imports, done) {
    wasm
      .then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
      })
      .catch(fail);
    return {};
  };
  counted(files.data.name, "data")
    .then(function (answer) { return answer.arrayBuffer(); })
    .then(function (data) {
      Module.getPreloadedPackage = function () { return data; };
      var script = document.createElement("script");
      script.src = files.js.name;
      script.onerror = function () { fail(new Error(files.js.name + " did not load")); };
      document.body.appendChild(script);
    })
    .catch(fail);

  // Offline play: the service worker keeps this build (web/sw.js).
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("pourly: no offline copy: " + error);
    });
  }
})();
