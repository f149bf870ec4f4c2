// The camera page's camera, which the game's capture (glowCamera, called
// from src/platform/web/capture.cpp) opens once the player has started
// the game: getUserMedia asked for the size and pace the game searches,
// the game's brightness, contrast, hue and saturation applied where the
// camera's track takes them, and every new picture drawn into a canvas of
// the game's size, from which the game takes the newest.  The game's own
// words say on the page what became of it.
"use strict";

var glowCamera = {
  state: 0,        // 0 asked, not answered; 1 open with a picture; 2 not opened
  reason: "",      // why it did not open (none for no camera at all)
  unapplied: "",   // the settings its track did not take, in words
  video: null,
  stream: null,
  context: null,
  width: 0,
  height: 0,
  fresh: false,    // a picture has come that the game has not taken

  open: function (width, height, fps, settings) {
    var camera = this;
    camera.width = width;
    camera.height = height;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      camera.refuse("this page has no access to cameras (it needs https or 127.0.0.1)");
      return;
    }
    navigator.mediaDevices.getUserMedia({
      audio: false,
      video: { width: { ideal: width }, height: { ideal: height }, frameRate: { ideal: fps } },
    }).then(function (stream) {
      camera.stream = stream;
      return camera.applySettings(stream.getVideoTracks()[0], settings);
    }).then(function () {
      return camera.play();
    }).catch(function (error) {
      // No camera at all is said as the desktop says it, in the game's
      // words alone; any other reason (a refusal) in the browser's.
      if (error && error.name === "NotFoundError")
        camera.refuse("");
      else
        camera.refuse(error && error.name ? error.name + ": " + error.message : String(error));
    });
  },

  // What the track takes of the settings, each within the track's range; the
  // others are named in unapplied.
  applySettings: function (track, settings) {
    var capabilities = track && track.getCapabilities ? track.getCapabilities() : {};
    var taken = {};
    var missing = [];
    Object.keys(settings).forEach(function (name) {
      var range = capabilities[name];
      if (range && typeof range.min === "number")
        taken[name] = Math.min(range.max, Math.max(range.min, settings[name]));
      else
        missing.push(name);
    });
    var camera = this;
    if (Object.keys(taken).length === 0) {
      camera.unapplied = missing.join(", ");
      return Promise.resolve();
    }
    return track.applyConstraints({ advanced: [taken] }).then(function () {
      camera.unapplied = missing.join(", ");
    }, function () {
      camera.unapplied = Object.keys(settings).join(", ");
    });
  },

  // The picture into the canvas whenever the video has a new one; open once
  // the first has come.
  play: function () {
    var camera = this;
    var video = document.createElement("video");
    video.muted = true;
    video.playsInline = true;
    video.srcObject = camera.stream;
    camera.video = video;
    var canvas = document.createElement("canvas");
    canvas.width = camera.width;
    canvas.height = camera.height;
    camera.context = canvas.getContext("2d", { willReadFrequently: true });
    camera.context.imageSmoothingEnabled = true;
    var next = function () {
      if (camera.video !== video)
        return;
      camera.fresh = true;
      if (camera.state === 0)
        camera.state = 1;
      video.requestVideoFrameCallback(next);
    };
    video.requestVideoFrameCallback(next);
    return video.play();
  },

  refuse: function (reason) {
    this.reason = reason;
    this.close();
    this.state = 2;
  },

  // The newest picture as RGBA bytes of the game's size, or null when none
  // has come since the last call.
  take: function () {
    if (this.state !== 1 || !this.fresh)
      return null;
    this.fresh = false;
    this.context.drawImage(this.video, 0, 0, this.width, this.height);
    return this.context.getImageData(0, 0, this.width, this.height).data;
  },

  close: function () {
    if (this.stream)
      this.stream.getTracks().forEach(function (track) { track.stop(); });
    this.stream = null;
    if (this.video)
      this.video.srcObject = null;
    this.video = null;
    this.fresh = false;
  },
};
