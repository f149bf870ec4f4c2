// One program's page: the canvas, the game's console (standard output)
// and its messages (standard error) apart, the start on a click or a key
// (browsers give sound and the camera only then), the page's query as the
// command line's options (?window&scale=3 is --window --scale=3), the
// player's folder as the game's home and working folder (files.js keeps
// it in the browser's storage: the settings survive a reload), and the
// offer to play again once the game has ended (a tab cannot exit).
// fullscreen.js has the full screen.
"use strict";

var stdoutPanel = document.getElementById("stdout");
var stderrPanel = document.getElementById("stderr");
var startButton = document.getElementById("start");
var canvas = document.getElementById("canvas");
// The player's home in the program's file system (Emscripten's HOME).
var HOME = "/home/web_user";

// Each panel's text, and the bytes the game has written to it that are not
// shown yet.  The game's streams come byte by byte as it writes them, so a
// line it has not ended (the diagnostics' runs of numbers) shows too, and
// nothing it wrote is held back when it ends; they are decoded as UTF-8 and
// shown at the browser's next turn.
function panelStream(panel) {
  var text = document.createTextNode("");
  var decoder = new TextDecoder();
  var pending = [];
  var stream = {
    show: function () {
      if (pending.length) {
        text.appendData(decoder.decode(new Uint8Array(pending), { stream: true }));
        pending = [];
        panel.scrollTop = panel.scrollHeight;
      }
    },
    byte: function (b) {
      if (b === null)
        return;
      if (!pending.length)
        window.setTimeout(stream.show, 0);
      pending.push(b);
    },
  };
  panel.textContent = "";
  panel.appendChild(text);
  stream.line = function (line) {
    stream.show();
    text.appendData(line + "\n");
    panel.scrollTop = panel.scrollHeight;
  };
  return stream;
}

var panels = new Map([[stdoutPanel, panelStream(stdoutPanel)], [stderrPanel, panelStream(stderrPanel)]]);

// A line of the page's own (or the runtime's) after what the game wrote.
function appendLine(panel, text) {
  panels.get(panel).line(text);
}

// The query's options as the command line has them: a name alone is the
// option, name=value gives it its value.
function optionsOfQuery() {
  var options = [];
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    options.push(value === "" ? "--" + name : "--" + name + "=" + value);
  });
  return options;
}

// The page's display: the game in a window at the largest whole scale that
// fits the page's room (its own default, a full screen, cannot open in a
// page: it would be the room with the frame on black), unless the query
// names one.  The page's full screen (fullscreen.js) then shows that
// window's frame at the screen's largest whole scale.
function displayOfQuery(options) {
  var named = options.some(function (o) {
    return /^--(window|fullscreen|fullscreen-640)(=|$)/.test(o);
  });
  return named ? options : ["--window"].concat(options);
}

// main(argc, argv) with the page's options; a promise of its status (the
// game's loop gives the browser its turn in between, through Asyncify).
function runGame(args) {
  args = [document.body.dataset.program].concat(args);
  var argv = Module._malloc(4 * (args.length + 1));
  args.forEach(function (arg, i) {
    var n = lengthBytesUTF8(arg) + 1;
    var text = Module._malloc(n);
    stringToUTF8(arg, text, n);
    Module.HEAP32[(argv >> 2) + i] = text;
  });
  Module.HEAP32[(argv >> 2) + args.length] = 0;
  return Module.ccall("main", "number", ["number", "number"], [args.length, argv], { async: true });
}

function ended(status) {
  panels.forEach(function (stream) { stream.show(); });
  window.clearInterval(keeper);
  keepFiles(function () {
    startButton.hidden = false;
    startButton.disabled = false;
    startButton.textContent = "The game has ended" + (status ? " (status " + status + ")" : "") + ": play again";
    startButton.onclick = function () { window.location.reload(); };
  });
}

var started = false;
var keeper = 0;

// The game with the page's options; `more` (a replay opened from the page)
// after them.
function start(more) {
  if (started || startButton.disabled)
    return;
  started = true;
  startButton.hidden = true;
  canvas.focus();
  keeper = window.setInterval(keepFiles, 2000);
  runGame(["--data", "/data"].concat(displayOfQuery(optionsOfQuery()), more || [])).then(ended, function (e) {
    appendLine(stderrPanel, "the game stopped: " + e);
    ended(1);
  });
}

var Module = {
  canvas: canvas,
  stdout: panels.get(stdoutPanel).byte,
  stderr: panels.get(stderrPanel).byte,
  print: function (text) { appendLine(stdoutPanel, text); },
  printErr: function (text) { appendLine(stderrPanel, text); },
  // The room for the picture: the window less the console panels beside
  // it (below it on a narrow window).
  pictureRoom: function () {
    var wide = window.innerWidth >= 1000;
    return [window.innerWidth - (wide ? 376 : 16), window.innerHeight - 16];
  },
  onRuntimeInitialized: function () { openHome(ready); },
};

// The page is ready to play once the player's home is read back.
function ready() {
  startButton.disabled = false;
  startButton.textContent = "Click or press a key to play";
  var replay = carriedReplay();
  if (replay) {
    startButton.textContent = "Click or press a key to watch " + replay.name;
    startButton.onclick = function () { playOpened(replay.name, replay.bytes); };
  }
}

startButton.onclick = function () { start(); };
window.addEventListener("keydown", function () { if (!started) startButton.onclick(); });
window.addEventListener("pagehide", function () { if (started) keepFiles(); });
