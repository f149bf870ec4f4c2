// Drives one program's page in Debian's Chromium, headless, through
// Playwright (tests/web/test_page.py runs it): node page.js PLAYWRIGHT URL
// STEPS_JSON.  Every step runs in order; what they saw is printed as one
// JSON object on standard output: the console panels, the browser's
// console errors and page errors, requests that left the page's origin,
// and each step's own result.
//
// Steps: {"do": "start"} (a click on the start button, then the first
// frames), {"do": "wait", "ms": N}, {"do": "key", "key": K, "ms": N} (held
// N ms), {"do": "ended"} (waits for the offer to play again),
// {"do": "level"} (the loudest sample since the last "level", from a tap
// before the sound's output), {"do": "move", "x": X, "y": Y} (the pointer
// to the canvas's pixel X, Y, in steps), {"do": "read", "path": P} (a file
// of the program's file system as text, or null), {"do": "bytes", "path":
// P} (the same in base64), {"do": "folder", "path": P} (every file of a
// folder, {name: base64}, or null), {"do": "write", "path": P, "base64":
// B}, {"do": "eval", "code": C} (an expression's value), {"do": "reload"},
// {"do": "panels"}, {"do": "click", "selector": S} (a click, no wait),
// {"do": "press", "key": K} (Playwright's press: "Alt+Enter"),
// {"do": "started"} (waits for the designed console's "DONE!"),
// {"do": "open", "name": N, "base64": B} (a file given to the page's
// replay picker), {"do": "drop", "name": N, "base64": B} (the same file
// dropped on the page), {"do": "download", "click": S} (a click on S and
// the download it gives: {name, base64}), {"do": "files"} (the paths the
// page lists as kept), {"do": "screenshot"} (the page's picture as PNG,
// base64), {"do": "waitfor", "code": C} (until C is true,
// over reloads).  {"do": "init", "code": C}, wherever it stands,
// runs C in the page before any of its scripts, on every load.  A fourth argument, a JSON list, adds to Chromium's
// command line (its fake camera).
"use strict";

const fs = require("fs");
const { chromium } = require(process.argv[2]);
const url = process.argv[3];
const steps = JSON.parse(process.argv[4]);
const browserArgs = JSON.parse(process.argv[5] || "[]");

// A tap between every sound and the output: an AnalyserNode per context.
function tapSound() {
  const connect = AudioNode.prototype.connect;
  window.soundTaps = [];
  AudioNode.prototype.connect = function (to, ...rest) {
    if (to instanceof AudioDestinationNode) {
      const context = to.context;
      if (!context.soundTap) {
        context.soundTap = context.createAnalyser();
        context.soundTap.fftSize = 2048;
        connect.call(context.soundTap, to);
        window.soundTaps.push(context.soundTap);
      }
      return connect.call(this, context.soundTap, ...rest);
    }
    return connect.call(this, to, ...rest);
  };
}

async function level(page, ms) {
  return page.evaluate(async (ms) => {
    let loudest = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      for (const tap of window.soundTaps) {
        const samples = new Float32Array(tap.fftSize);
        tap.getFloatTimeDomainData(samples);
        for (const s of samples)
          loudest = Math.max(loudest, Math.abs(s));
      }
      await new Promise((r) => setTimeout(r, 20));
    }
    return loudest;
  }, ms);
}

async function panels(page) {
  return {
    stdout: await page.textContent("#stdout"),
    stderr: await page.textContent("#stderr"),
    button: (await page.isVisible("#start")) ? await page.textContent("#start") : null,
  };
}

(async () => {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"].concat(browserArgs),
  });
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const origin = new URL(url).origin;
  const seen = { errors: [], outside: [], results: [] };
  page.on("console", (m) => { if (m.type() === "error") seen.errors.push(m.text()); });
  page.on("pageerror", (e) => seen.errors.push("page error: " + e.message));
  page.on("request", (r) => {
    if (!r.url().startsWith(origin) && !r.url().startsWith("data:"))
      seen.outside.push(r.url());
  });
  await page.addInitScript(tapSound);
  for (const step of steps)
    if (step.do === "init")
      await page.addInitScript({ content: step.code });
  const ready = () => page.waitForFunction(() => !document.getElementById("start").disabled, null,
                                            { timeout: 60000 });
  await page.goto(url);
  await ready();
  for (const step of steps) {
    let result = null;
    if (step.do === "start") {
      await page.click("#start");
      await page.waitForFunction(() => document.getElementById("stdout").textContent.includes("DONE!"), null,
                                 { timeout: 60000 });
    } else if (step.do === "wait") {
      await page.waitForTimeout(step.ms);
    } else if (step.do === "key") {
      await page.keyboard.down(step.key);
      await page.waitForTimeout(step.ms || 200);
      await page.keyboard.up(step.key);
    } else if (step.do === "ended") {
      await page.waitForFunction(() => !document.getElementById("start").hidden, null, { timeout: 60000 });
      await page.waitForTimeout(200);
    } else if (step.do === "level") {
      result = await level(page, step.ms || 1000);
    } else if (step.do === "move") {
      const box = await page.locator("#canvas").boundingBox();
      await page.mouse.move(box.x + step.x, box.y + step.y, { steps: 5 });
    } else if (step.do === "bytes" || step.do === "folder") {
      result = await page.evaluate(([what, path]) => {
        const base64 = (file) => {
          let text = "";
          for (const b of FS.readFile(file))
            text += String.fromCharCode(b);
          return btoa(text);
        };
        try {
          if (what === "bytes")
            return base64(path);
          const files = {};
          for (const name of FS.readdir(path))
            if (name !== "." && name !== "..")
              files[name] = base64(path + "/" + name);
          return files;
        } catch (e) { return null; }
      }, [step.do, step.path]);
    } else if (step.do === "eval") {
      result = await page.evaluate(step.code);
    } else if (step.do === "read") {
      result = await page.evaluate((path) => {
        try { return FS.readFile(path, { encoding: "utf8" }); } catch (e) { return null; }
      }, step.path);
    } else if (step.do === "write") {
      await page.evaluate(([path, data]) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        FS.writeFile(path, bytes);
      }, [step.path, step.base64]);
    } else if (step.do === "reload") {
      await page.reload();
      await ready();
    } else if (step.do === "panels") {
      result = await panels(page);
    } else if (step.do === "waitfor") {
      await page.waitForFunction(step.code, null, { timeout: 60000 });
    } else if (step.do === "click") {
      await page.click(step.selector);
    } else if (step.do === "press") {
      await page.keyboard.press(step.key);
      await page.waitForTimeout(300);
    } else if (step.do === "started") {
      await page.waitForFunction(() => document.getElementById("stdout").textContent.includes("DONE!"), null,
                                 { timeout: 60000 });
    } else if (step.do === "open") {
      await page.setInputFiles("#open-replay", {
        name: step.name, mimeType: "application/octet-stream", buffer: Buffer.from(step.base64, "base64"),
      });
    } else if (step.do === "drop") {
      await page.evaluate(([name, data]) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const carried = new DataTransfer();
        carried.items.add(new File([bytes], name));
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, bubbles: true, cancelable: true }));
      }, [step.name, step.base64]);
    } else if (step.do === "download") {
      const [download] = await Promise.all([page.waitForEvent("download"), page.click(step.click)]);
      result = { name: download.suggestedFilename(), base64: fs.readFileSync(await download.path()).toString("base64") };
    } else if (step.do === "screenshot") {
      result = (await page.screenshot()).toString("base64");
    } else if (step.do === "files") {
      result = await page.$$eval("#files a.file", (links) => links.map((a) => a.dataset.path));
    }
    seen.results.push(result);
  }
  Object.assign(seen, await panels(page));
  console.log(JSON.stringify(seen));
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
