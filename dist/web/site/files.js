// The player's files in the page: what the game writes under its home
// (settings, screenshots, recordings) kept in the browser's storage
// (IndexedDB) and listed for download only once kept, each file or all
// the screenshots in one zip (made here: stored entries, no compression);
// and a replay opened from the page (the file picker or a drop), which the
// game then plays with its own checks, the data fingerprint among them.
"use strict";

var filesPanel = document.getElementById("files");
var shotsButton = document.getElementById("all-shots");
var replayPicker = document.getElementById("open-replay");
// Where an opened replay lies in the program's file system (not kept).
var OPENED = "/opened";
// An opened replay carried over a reload (the game runs once per page).
var CARRIED = "glowmites-opened-replay";

var syncing = false;
var syncAgain = false;
var afterSync = [];

// Every file under a folder, [{path, name, size}], by path.
function filesUnder(folder) {
  var found = [];
  (function walk(dir) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    names.sort().forEach(function (name) {
      if (name === "." || name === "..")
        return;
      var path = dir + "/" + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode))
        walk(path);
      else if (FS.isFile(stat.mode))
        found.push({ path: path, name: name, size: stat.size });
    });
  })(folder);
  return found;
}

// HOME from the browser's storage, as the game's home and working folder
// (a recording named without a folder is kept too), then `then`.
function openHome(then) {
  FS.mkdirTree(HOME);
  FS.mount(FS.filesystems.IDBFS, {}, HOME);
  FS.chdir(HOME);
  keepClosedFiles();
  FS.syncfs(true, function (error) {
    if (error)
      appendLine(stderrPanel, "the browser's storage could not be read: " + error);
    listFiles(filesUnder(HOME));
    then();
  });
}

function isShot(file) { return /^shot\d{4,}\.bmp$/.test(file.name); }

// What is written under HOME, into the browser's storage; one sync at a
// time (another one asked meanwhile follows it), then the files it kept are
// listed and `then` runs.
function keepFiles(then) {
  if (then)
    afterSync.push(then);
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  var kept = filesUnder(HOME);
  FS.syncfs(false, function (error) {
    syncing = false;
    if (error)
      appendLine(stderrPanel, "the browser's storage could not keep " + HOME + ": " + error);
    else
      listFiles(kept);
    if (syncAgain) {
      syncAgain = false;
      keepFiles();
      return;
    }
    var waiting = afterSync;
    afterSync = [];
    waiting.forEach(function (f) { f(); });
  });
}

function offer(bytes, name) {
  var link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
}

function listFiles(files) {
  filesPanel.textContent = "";
  files.forEach(function (file) {
    var item = document.createElement("li");
    var link = document.createElement("a");
    link.href = "#";
    link.className = "file";
    link.dataset.path = file.path;
    link.textContent = file.path.slice(HOME.length + 1);
    link.title = "Download " + file.name;
    link.addEventListener("click", function (e) {
      e.preventDefault();
      offer(FS.readFile(file.path), file.name);
    });
    item.appendChild(link);
    item.appendChild(document.createTextNode(" (" + file.size + " bytes)"));
    filesPanel.appendChild(item);
  });
  shotsButton.disabled = !files.some(isShot);
}

// --- a zip of stored entries ------------------------------------------------

var crcTable = (function () {
  var table = new Uint32Array(256);
  for (var n = 0; n < 256; n++) {
    var c = n;
    for (var k = 0; k < 8; k++)
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  var c = 0xffffffff;
  for (var i = 0; i < bytes.length; i++)
    c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A zip of [{name, bytes}] (names in ASCII), dated as DOS's epoch.
function zipOf(entries) {
  var parts = [], central = [], offset = 0;
  function header(size) { return new DataView(new ArrayBuffer(size)); }
  entries.forEach(function (entry) {
    var name = new TextEncoder().encode(entry.name);
    var crc = crc32(entry.bytes), n = entry.bytes.length;
    var local = header(30);
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 10, true);
    local.setUint16(10, 0, true);
    local.setUint16(12, 0x21, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, n, true);
    local.setUint32(22, n, true);
    local.setUint16(26, name.length, true);
    var dir = header(46);
    dir.setUint32(0, 0x02014b50, true);
    dir.setUint16(4, 20, true);
    dir.setUint16(6, 10, true);
    dir.setUint16(14, 0x21, true);
    dir.setUint32(16, crc, true);
    dir.setUint32(20, n, true);
    dir.setUint32(24, n, true);
    dir.setUint16(28, name.length, true);
    dir.setUint32(42, offset, true);
    parts.push(local.buffer, name, entry.bytes);
    central.push(dir.buffer, name);
    offset += 30 + name.length + n;
  });
  var size = central.reduce(function (s, p) { return s + p.byteLength; }, 0);
  var end = header(22);
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob(parts.concat(central, [end.buffer]));
}

// Every kept screenshot, by its own name (by its path under HOME where two
// folders hold the same name).
shotsButton.addEventListener("click", function () {
  var shots = filesUnder(HOME).filter(isShot);
  var named = {};
  shots.forEach(function (f) { named[f.name] = (named[f.name] || 0) + 1; });
  offer(zipOf(shots.map(function (f) {
    return { name: named[f.name] > 1 ? f.path.slice(HOME.length + 1) : f.name, bytes: FS.readFile(f.path) };
  })), "glowmites-shots.zip");
});

// --- a replay opened from the page -----------------------------------------

function playOpened(name, bytes) {
  var path = OPENED + "/" + (name.replace(/[^A-Za-z0-9._-]/g, "_") || "replay.glr");
  FS.mkdirTree(OPENED);
  FS.writeFile(path, bytes);
  start(["--replay", path]);
}

function openReplay(file) {
  if (!file)
    return;
  file.arrayBuffer().then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    if (!started && !startButton.disabled)
      return playOpened(file.name, bytes);
    // The game has run in this page: the replay waits for the next one.
    var text = "";
    for (var i = 0; i < bytes.length; i++)
      text += String.fromCharCode(bytes[i]);
    try {
      window.sessionStorage.setItem(CARRIED, JSON.stringify({ name: file.name, data: btoa(text) }));
    } catch (e) {
      appendLine(stderrPanel, "the replay " + file.name + " is too big to carry over to a new game: " + e);
      return;
    }
    window.location.reload();
  });
}

// The replay carried over a reload, if any: the start button plays it.
function carriedReplay() {
  var carried = window.sessionStorage.getItem(CARRIED);
  if (!carried)
    return null;
  window.sessionStorage.removeItem(CARRIED);
  carried = JSON.parse(carried);
  return { name: carried.name, bytes: Uint8Array.from(atob(carried.data), function (c) { return c.charCodeAt(0); }) };
}

replayPicker.addEventListener("change", function () { openReplay(replayPicker.files[0]); });
window.addEventListener("dragover", function (e) { e.preventDefault(); });
window.addEventListener("drop", function (e) {
  e.preventDefault();
  openReplay(e.dataTransfer.files[0]);
});

// A file the game wrote under HOME is kept as soon as it is closed, not at
// the next round of the keeper.
function keepClosedFiles() {
  var close = FS.close, soon = 0;
  FS.close = function (stream) {
    var path = stream.path, written = (stream.flags & 3) !== 0;
    var result = close.apply(this, arguments);
    if (written && path && path.indexOf(HOME + "/") === 0 && !soon)
      soon = window.setTimeout(function () { soon = 0; keepFiles(); }, 50);
    return result;
  };
}
