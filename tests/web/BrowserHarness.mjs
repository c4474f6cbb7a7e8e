// What the browser tests share: the built page served on 127.0.0.1, headless
// Chromium driven through puppeteer-core, runs of the native game for
// comparison, and picture comparisons done by the browser's own PNG decoder.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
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

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// A static server for the site on 127.0.0.1 only, on a free port.
export async function serveSite() {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://127.0.0.1").pathname.replace(/\/$/, "/index.html");
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": contentTypes[path.extname(file)] || "text/plain" });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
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
// `answerDialog(dialog)` (default: accept). Resolves when the page has started.
export async function openGame(browser, url, query, answerDialog) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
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

export async function waitForExit(run) {
  await run.page.waitForFunction("window.quillonExitCode !== undefined", patience);
  return run.page.evaluate("window.quillonExitCode");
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
