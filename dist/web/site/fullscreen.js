// The page's full screen (the button; Alt+Enter and F11, in and out; the
// game's own full-screen mode when the page's address asks for it): the
// picture's box fills the screen and the frame in it is shown at the
// largest whole scale that fits, in the screen's own pixels, crisp
// (style.css).
"use strict";

var pictureBox = document.getElementById("picture");

function fillScreen() {
  if (!document.fullscreenElement && pictureBox.requestFullscreen)
    return pictureBox.requestFullscreen().catch(function () {});
  return Promise.resolve();
}

// The game asks the canvas for the full screen: the box takes it.
canvas.requestFullscreen = fillScreen;

// The frame's size (the game's 160x120) and the canvas's whole scale of
// it, or 0 when the canvas is not the frame alone (the game's own full
// screen: the room with the frame on black).
var FRAME_W = 160, FRAME_H = 120;

function frameScaleOfCanvas() {
  var s = canvas.width / FRAME_W;
  return s === Math.floor(s) && canvas.height === FRAME_H * s ? s : 0;
}

// In the page's full screen the frame is shown at the largest whole scale
// of the screen's pixels: a canvas that is the frame at scale s, each of
// its pixels an s x s block, sampled to k x k screen pixels (nearest, as
// style.css has it) gives each frame pixel k x k exactly.
function fitCanvas() {
  canvas.style.width = canvas.style.height = "";
  if (document.fullscreenElement !== pictureBox)
    return;
  var ratio = window.devicePixelRatio || 1;
  var roomW = window.innerWidth * ratio, roomH = window.innerHeight * ratio;
  var w = canvas.width, h = canvas.height;
  if (frameScaleOfCanvas() > 0) {
    w = FRAME_W;
    h = FRAME_H;
  }
  var room = Math.min(roomW / w, roomH / h);
  var scale = room >= 1 ? Math.floor(room) : room;
  canvas.style.width = w * scale / ratio + "px";
  canvas.style.height = h * scale / ratio + "px";
}

// The keys' switch: window or full screen, as in the game.
function switchScreen() {
  if (document.fullscreenElement && document.exitFullscreen)
    return document.exitFullscreen().catch(function () {});
  return fillScreen();
}

document.getElementById("fullscreen").addEventListener("click", fillScreen);
// Alt+Enter and F11 are the page's: they reach the game's keyboard (a
// listener of the window's, registered once the game starts, after this
// one) no more, which would reopen its screen as the page's room.
window.addEventListener("keydown", function (e) {
  if ((e.altKey && e.key === "Enter") || e.key === "F11") {
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat)
      switchScreen();
  }
}, true);
document.addEventListener("fullscreenchange", fitCanvas);
window.addEventListener("resize", fitCanvas);
new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ["width", "height"] });
