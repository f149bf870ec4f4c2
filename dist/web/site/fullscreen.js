// The page's full screen (the button, Alt+Enter as the game's own switch,
// and the game's full-screen mode): the picture's box fills the screen
// and the canvas in it is shown at the largest whole scale that fits, in
// the screen's own pixels, crisp (style.css).
"use strict";

var pictureBox = document.getElementById("picture");

function fillScreen() {
  if (!document.fullscreenElement && pictureBox.requestFullscreen)
    return pictureBox.requestFullscreen().catch(function () {});
  return Promise.resolve();
}

// The game asks the canvas for the full screen: the box takes it.
canvas.requestFullscreen = fillScreen;

function fitCanvas() {
  canvas.style.width = canvas.style.height = "";
  if (document.fullscreenElement !== pictureBox)
    return;
  var ratio = window.devicePixelRatio || 1;
  var room = Math.min(window.innerWidth * ratio / canvas.width, window.innerHeight * ratio / canvas.height);
  var scale = room >= 1 ? Math.floor(room) : room;
  canvas.style.width = canvas.width * scale / ratio + "px";
  canvas.style.height = canvas.height * scale / ratio + "px";
}

document.getElementById("fullscreen").addEventListener("click", fillScreen);
window.addEventListener("keydown", function (e) {
  if (e.altKey && e.key === "Enter")
    fillScreen();
});
document.addEventListener("fullscreenchange", fitCanvas);
window.addEventListener("resize", fitCanvas);
new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ["width", "height"] });
