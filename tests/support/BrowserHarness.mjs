// What the browser tests share: the built page served on 127.0.0.1, headless
// Chromium driven through puppeteer-core, runs of the native game for
// comparison, and picture comparisons done by the browser's own PNG decoder.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

export const site = process.env.QUILLON_WEB_SITE;
const driver = process.env.QUILLON_WEB_DRIVER;
const nativeGame = process.env.QUILLON_NATIVE_GAME;

// True when the page and the driver are there; the caller skips otherwise.
export function isBuilt() {
  return [site && path.join(site, "quillon.wasm"), driver && path.join(driver, "puppeteer-core")]
    .every((file) => file && fs.existsSync(file));
}

// The README's own server (scripts/serve-web.py) on 127.0.0.1, on a free port: the
// tests see the site as a player does, compressed as that server sends it.
export async function serveSite() {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "..",
                           "scripts", "serve-web.py");
  const server = spawn("python3", [script, site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  // Never left behind, however the test ends (a failure that throws included).
  process.on("exit", () => server.kill());
  const url = await new Promise((resolve, reject) => {
    let printed = "";
    server.stdout.on("data", (chunk) => {
      printed += chunk;
      if (printed.includes("\n")) resolve(printed.split("\n")[0].trim());
    });
    server.on("exit", (code) => reject(new Error(`serve-web.py ended with ${code}`)));
  });
  return { url, close: () => server.kill() };
}

// SwiftShader on a shared machine is slow and uneven: tests wait for frames
// (captures, the exit), and this bound only stops a hung page.
const patienceMs = 15 * 60 * 1000;
const patience = { timeout: patienceMs, polling: 100 };

// Debian's Chromium gives WebGL 2 headless only through SwiftShader, and plays
// sound without a click only with the autoplay policy relaxed.
export async function launchBrowser() {
  const require = createRequire(path.join(driver, "x.js"));
  const puppeteer = require("puppeteer-core");
  return puppeteer.launch({
    executablePath: process.env.QUILLON_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    protocolTimeout: patienceMs,  // a wait for a frame is one call into the page
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--autoplay-policy=no-user-gesture-required",
      "--no-sandbox",
      "--no-first-run",
      "--window-size=800,700",
    ],
  });
}

// Opens the page with the query; collects the console and answers dialogs with
// `answerDialog(dialog)` (default: accept). `prepare(page)` runs before the page
// loads. Resolves when the page has started.
export async function openGame(browser, url, query, answerDialog, prepare) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  if (prepare) await prepare(page);
  const run = { page, consoleLines: [], dialogs: [] };
  page.on("console", (message) => run.consoleLines.push(message.text()));
  page.on("pageerror", (error) => run.consoleLines.push(`page error: ${error.message}`));
  page.on("dialog", async (dialog) => {
    run.dialogs.push({ type: dialog.type(), message: dialog.message() });
    await (answerDialog ? answerDialog(dialog) : dialog.accept());
  });
  await page.goto(url + query);
  return run;
}

// Listens to the page's sound as it leaves for the speakers: a worklet on the
// audio thread measures every render quantum that reaches the output (its
// level, and the wall-clock time it was made), so that what was heard while the
// page's script was blocked is known afterwards. Call before the page loads.
export async function listenToSound(page) {
  await page.evaluateOnNewDocument(() => {
    const tapSource = `
      class QuillonTap extends AudioWorkletProcessor {
        process(inputs) {
          let sum = 0, count = 0;
          for (const channel of inputs[0] || []) {
            for (const sample of channel) sum += sample * sample;
            count += channel.length;
          }
          this.port.postMessage([Date.now(), count ? Math.sqrt(sum / count) : 0]);
          return true;
        }
      }
      registerProcessor("quillon-tap", QuillonTap);`;
    window.quillonSoundLevels = [];
    const NativeContext = window.AudioContext;
    window.AudioContext = window.webkitAudioContext = class extends NativeContext {
      constructor(...options) {
        super(...options);
        const module = URL.createObjectURL(new Blob([tapSource], { type: "text/javascript" }));
        this.quillonTap = this.audioWorklet.addModule(module).then(() => {
          const tap = new AudioWorkletNode(this, "quillon-tap");
          tap.port.onmessage = (message) => window.quillonSoundLevels.push(message.data);
          connect.call(tap, this.destination);  // pulled by the output, adds silence
          return tap;
        });
      }
    };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode && this.context.quillonTap)
        this.context.quillonTap.then((tap) => connect.call(this, tap));
      return result;
    };
  });
}

export async function waitForExit(run) {
  await run.page.waitForFunction("window.quillonExitCode !== undefined", patience);
  return run.page.evaluate("window.quillonExitCode");
}

// The words the page shows for the end of the run, and whether as a problem.
export async function endingShown(page) {
  return page.$eval("#ending", (element) => ({
    shown: !element.hidden,
    words: element.querySelector("#ending-words").textContent,
    isProblem: element.classList.contains("problem"),
  }));
}

// Waits until the game has written a file (a capture: its frame has been drawn).
export async function waitForFile(run, file) {
  await run.page.waitForFunction(
    (name) => window.quillonExitCode !== undefined || !!Module.FS.analyzePath(name).exists,
    patience, file);
}

export async function readGameFile(run, file) {
  const base64 = await run.page.evaluate((name) => {
    if (!Module.FS.analyzePath(name).exists) return null;
    const bytes = Module.FS.readFile(name);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file);
  return base64 === null ? null : Buffer.from(base64, "base64");
}

// The native game, headless, in a copy of its folder so that runs never share
// files; returns its exit code, standard error and the files it was asked for.
export function runNativeGame(variables, wantedFiles = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quillon-native-"));
  try {
    fs.cpSync(nativeGame, folder, { recursive: true });
    const result = spawnSync(path.join(folder, "quillon"), [], {
      cwd: folder,
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy",
             DISPLAY: "", WAYLAND_DISPLAY: "", ...variables },
      encoding: "utf8",
      timeout: 10 * 60 * 1000,
    });
    const files = {};
    for (const name of wantedFiles) {
      const file = path.join(folder, name);
      files[name] = fs.existsSync(file) ? fs.readFileSync(file) : null;
    }
    return { exitCode: result.status, standardError: result.stderr, files };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Compares two PNG pictures in the page with the browser's decoder: their
// sizes, and the share of pixels where some channel differs by more than
// `tolerance` (0..255).
export async function comparePictures(page, first, second, tolerance = 24) {
  return page.evaluate(async (a, b, tolerance) => {
    async function pixels(base64) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    }
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { sameSize: false, differing: 1, size: [x.width, x.height, y.width, y.height] };
    let differing = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      for (let c = 0; c < 3; ++c) {
        if (Math.abs(x.data[i + c] - y.data[i + c]) > tolerance) {
          ++differing;
          break;
        }
      }
    }
    return { sameSize: true, differing: differing / (x.width * x.height), size: [x.width, x.height] };
  }, first.toString("base64"), second.toString("base64"), tolerance);
}
