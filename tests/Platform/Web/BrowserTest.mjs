// The game in headless Chromium, driven as the native game is driven: through
// the automation variables (here in the page's address) and real key presses.
// Usage: node BrowserTest.mjs CASE   (CTest runs each case; see CMakeLists.txt)
// Exit code 77 (skipped) when the browser build is missing, unless
// QUILLON_REQUIRE_WEB=1 asks for it.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {
  comparePictures, endingShown, isBuilt, launchBrowser, listenToSound, openGame, readGameFile,
  runNativeGame, serveSite, waitForExit, waitForFile,
} from "../../support/BrowserHarness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const cases = {
  // The same frame as natively: the scene, the lights, the logo.
  async frameMatchesNative({ browser, url }) {
    const variables = { QUILLON_MAX_FRAMES: "60", QUILLON_CAPTURE: "60:frame60.png" };
    const native = runNativeGame(variables, ["frame60.png"]);
    assert.equal(native.exitCode, 0, native.standardError);
    const run = await openGame(browser, url, "?QUILLON_MAX_FRAMES=60&QUILLON_CAPTURE=60:/frame60.png");
    assert.equal(await waitForExit(run), 0, run.consoleLines.join("\n"));
    const frame = await readGameFile(run, "/frame60.png");
    assert.ok(frame, "the page wrote no capture");
    const comparison = await comparePictures(run.page, frame, native.files["frame60.png"]);
    assert.ok(comparison.sameSize, `sizes differ: ${comparison.size}`);
    assert.ok(comparison.differing < 0.005, `${(comparison.differing * 100).toFixed(3)} % differ`);
  },

  // Held W (a real key press in the page) walks the player: the picture moves,
  // as it does natively with the key held by the script.
  async heldKeyWalks({ browser, url }) {
    const native = runNativeGame(
      { QUILLON_SCRIPT: "10:down W;30:up W", QUILLON_CAPTURE: "5:before.png,40:after.png",
        QUILLON_MAX_FRAMES: "40", QUILLON_FIXED_STEP: "1/60" }, ["before.png", "after.png"]);
    assert.equal(native.exitCode, 0, native.standardError);
    const run = await openGame(browser, url,
      "?QUILLON_CAPTURE=5:/before.png,20:/held.png,40:/after.png&QUILLON_MAX_FRAMES=40" +
      "&QUILLON_FIXED_STEP=1/60");
    await waitForFile(run, "/before.png");
    await run.page.keyboard.down("w");
    await waitForFile(run, "/held.png");
    await run.page.keyboard.up("w");
    assert.equal(await waitForExit(run), 0, run.consoleLines.join("\n"));
    const [before, after] = [await readGameFile(run, "/before.png"), await readGameFile(run, "/after.png")];
    const inBrowser = await comparePictures(run.page, before, after);
    const natively = await comparePictures(run.page, native.files["before.png"], native.files["after.png"]);
    assert.ok(natively.differing > 0.02, `natively ${natively.differing}`);
    assert.ok(inBrowser.differing > 0.02, `in the browser only ${inBrowser.differing} changed`);
  },

  // Walking forward reaches the end tile and ends the game with the native code:
  // that of the last message handled, W's character (the walk starts after the
  // click's messages are handled, one per frame). Tiles start inactive, so the
  // click switches their speeds on. On the fixed-step clock each frame walks a
  // sixtieth of a second's worth, however long the page took to draw it.
  async walkToTheEndTile({ browser, url }) {
    const script = "2:click;10:down W";
    const native = runNativeGame({ QUILLON_SCRIPT: script, QUILLON_MAX_FRAMES: "20000",
      QUILLON_FIXED_STEP: "1/60" });
    assert.equal(native.exitCode, "w".charCodeAt(0), native.standardError);
    const run = await openGame(browser, url,
      `?QUILLON_SCRIPT=${encodeURIComponent(script)}&QUILLON_MAX_FRAMES=5000` +
      "&QUILLON_FIXED_STEP=1/60&QUILLON_CAPTURE=5000:/too-late.png");
    assert.equal(await waitForExit(run), native.exitCode, run.consoleLines.join("\n"));
    assert.equal(await readGameFile(run, "/too-late.png"), null, "the level did not end");
    assert.deepEqual(run.consoleLines.filter((line) => line.startsWith("page error")), []);
    assert.deepEqual(await endingShown(run.page),
                     { shown: true, words: "Level finished: you reached the end tile.",
                       isProblem: false });
  },

  // Escape asks through confirm(): OK (Yes) ends with 1, the player's quitting;
  // Cancel (No) goes on until the frame limit closes the window.
  async escapeAsksBeforeQuitting({ browser, url }) {
    for (const [answer, exitCode, words] of [["yes", 1, "You quit the game."],
                                             ["no", 0, "The game's window was closed."]]) {
      const run = await openGame(browser, url,
        "?QUILLON_SCRIPT=5:key+Escape&QUILLON_MAX_FRAMES=20&QUILLON_CAPTURE=20:/last.png",
        (dialog) => (answer === "yes" ? dialog.accept() : dialog.dismiss()));
      assert.equal(await waitForExit(run), exitCode, answer);
      assert.deepEqual(run.dialogs, [
        { type: "confirm", message: "Exit Program?\n\nAre you sure you want to quit?" }]);
      assert.ok(run.consoleLines.includes(
        "message box [question] Exit Program?: Are you sure you want to quit?"), answer);
      assert.equal(!!(await readGameFile(run, "/last.png")), answer === "no", answer);
      assert.deepEqual(await endingShown(run.page), { shown: true, words, isProblem: false });
    }
  },

  // A start-up that fails shows its box's own text, as a problem; a new game
  // starts from the button without a reload, and ends with its own words.
  async failedStartThenPlayAgain({ browser, url }) {
    const run = await openGame(browser, url, "?width=70000&height=70000&QUILLON_MAX_FRAMES=5");
    assert.equal(await waitForExit(run), 0, run.consoleLines.join("\n"));
    const box = run.consoleLines.find((line) => line.startsWith("message box [error] "));
    assert.ok(box, run.consoleLines.join("\n"));
    const failed = await endingShown(run.page);
    assert.equal(failed.words, "The game could not start: " + box.slice("message box [error] ".length));
    assert.ok(failed.isProblem && failed.shown);
    await run.page.evaluate(() => { window.quillonStillTheSamePage = true; });
    await run.page.click("#again");
    assert.equal(await waitForExit(run), 0);
    assert.ok(await run.page.evaluate(() => window.quillonStillTheSamePage), "the page reloaded");
    // The address still asks for the size that fails: the second start fails alike.
    assert.deepEqual(await endingShown(run.page), failed);
  },

  // A bad automation value or setting in the address: its line, then exit 2.
  async badValuesEndWithTwo({ browser, url }) {
    const native = runNativeGame({ QUILLON_MAX_FRAMES: "ten" });
    assert.equal(native.exitCode, 2);
    for (const [query, line] of [
      ["?QUILLON_MAX_FRAMES=ten", native.standardError.trim()],
      ["?width=wide", 'settings: width: not a whole number of pixels: "wide"'],
      ["?fullscreen=1", 'settings: fullscreen: neither true nor false: "1"'],
    ]) {
      const run = await openGame(browser, url, query);
      assert.equal(await waitForExit(run), 2, query);
      assert.ok(run.consoleLines.includes(line), `${query}: ${run.consoleLines.join("\n")}`);
      assert.deepEqual(await endingShown(run.page),
                       { shown: true, words: "The game could not start: " + line, isProblem: true });
    }
  },

  // Settings from the address: the back buffer and the canvas take the size.
  async settingsFromTheAddress({ browser, url }) {
    const run = await openGame(browser, url,
      "?width=800&height=600&QUILLON_CAPTURE=3:/frame.png&QUILLON_MAX_FRAMES=60");
    await waitForFile(run, "/frame.png");
    const canvas = await run.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [800, 600]);
    assert.equal(await waitForExit(run), 0);
    const frame = await readGameFile(run, "/frame.png");
    assert.deepEqual([frame.readUInt32BE(16), frame.readUInt32BE(20)], [800, 600]);
  },

  // The music plays: SDL's AudioContext runs and time passes in it. The run goes on
  // well past the second capture, so the context is read before shutdown closes it.
  async musicPlays({ browser, url }) {
    const run = await openGame(browser, url,
      "?QUILLON_CAPTURE=10:/f10.png,30:/f30.png&QUILLON_MAX_FRAMES=150");
    await waitForFile(run, "/f10.png");
    const started = await run.page.evaluate(() => Module.SDL2.audioContext.currentTime);
    await waitForFile(run, "/f30.png");
    const audio = await run.page.evaluate(() => ({
      state: Module.SDL2.audioContext.state, time: Module.SDL2.audioContext.currentTime }));
    assert.equal(audio.state, "running");
    assert.ok(audio.time > started, `${started} then ${audio.time}`);
    assert.equal(await waitForExit(run), 0);
  },

  // While the question waits for the player, nothing reaches the speakers; the
  // music plays before it and again after the answer. Heard at the output, on the
  // audio thread, while the page's script is blocked by the box.
  async silentWhileABoxIsOpen({ browser, url }) {
    const box = {};
    const run = await openGame(browser, url,
      "?QUILLON_SCRIPT=90:key+Escape&QUILLON_MAX_FRAMES=150",
      async (dialog) => {
        box.opened = Date.now();
        await sleep(1500);
        box.answered = Date.now();
        await dialog.dismiss();
      }, listenToSound);
    assert.equal(await waitForExit(run), 0, run.consoleLines.join("\n"));
    assert.ok(box.answered, "no box");
    const levels = await run.page.evaluate(() => window.quillonSoundLevels);
    const loudest = (from, to) => Math.max(0, ...levels.filter(([t]) => t > from && t < to)
      .map(([, level]) => level));
    const before = loudest(box.opened - 1000, box.opened - 100);
    const during = loudest(box.opened + 150, box.answered - 50);
    const after = loudest(box.answered + 200, box.answered + 1200);
    assert.ok(before > 0.01, `the music was not heard before the box: ${before}`);
    assert.ok(during < 0.001, `heard under the box: ${during} (before it ${before})`);
    assert.ok(after > 0.01, `the music did not come back: ${after}`);
  },

  // F12 downloads the frame as a PNG named as on the desktop.
  async f12DownloadsThePicture({ browser, url }) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quillon-downloads-"));
    try {
      const run = await openGame(browser, url,
        "?QUILLON_CAPTURE=10:/ten.png&QUILLON_MAX_FRAMES=400", undefined, async (page) => {
          const client = await page.target().createCDPSession();
          await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
        });
      await waitForFile(run, "/ten.png");
      await run.page.keyboard.press("F12");
      await run.page.waitForFunction("window.quillonPicturesOffered === 1", { timeout: 600000 });
      // Chromium holds the picture's name with an empty file while it writes the picture
      // beside it (NAME.crdownload), and renames that over it when done: the picture is
      // there once no .crdownload is left and the file has bytes.
      let names = [];
      for (let tries = 0; tries < 100; ++tries) {
        const files = fs.readdirSync(folder);
        names = files.filter((name) => !name.endsWith(".crdownload"));
        const done = names.length > 0 && names.length === files.length &&
          fs.statSync(path.join(folder, names[0])).size > 0;
        if (done) break;
        await sleep(100);
      }
      assert.equal(names.length, 1, `downloads: ${fs.readdirSync(folder)}`);
      assert.match(names[0], /^quillon-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$/);
      const picture = fs.readFileSync(path.join(folder, names[0]));
      assert.equal(picture.subarray(1, 4).toString(), "PNG");
      assert.deepEqual([picture.readUInt32BE(16), picture.readUInt32BE(20)], [640, 480]);
      assert.equal(await waitForExit(run), 0);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },

  // The first frame needs at most a quarter of the 17.7 MB the page once sent
  // uncompressed: the server sends the precompressed files, with their types.
  async firstFrameTransfer({ browser, url }) {
    const files = new Map();
    const run = await openGame(browser, url, "?QUILLON_MAX_FRAMES=600", undefined, async (page) => {
      const client = await page.target().createCDPSession();
      await client.send("Network.enable");
      client.on("Network.responseReceived", ({ requestId, response }) => {
        const headers = Object.fromEntries(
          Object.entries(response.headers).map(([name, value]) => [name.toLowerCase(), value]));
        files.set(requestId, { name: new URL(response.url).pathname, headers });
      });
      client.on("Network.loadingFinished", ({ requestId, encodedDataLength }) => {
        if (files.has(requestId)) files.get(requestId).bytes = encodedDataLength;
      });
    });
    await run.page.waitForFunction("window.quillonFirstFrameMs !== undefined", { timeout: 600000 });
    const transferred = [...files.values()].reduce((sum, file) => sum + (file.bytes || 0), 0);
    const report = [...files.values()].map((file) =>
      `${file.name} ${file.bytes} bytes, ${file.headers["content-encoding"] || "not compressed"}`);
    console.log(`first frame after ${transferred} bytes:\n  ${report.join("\n  ")}`);
    assert.ok(transferred <= 17.7e6 / 4, `${transferred} bytes`);
    const types = { "/quillon.js": "text/javascript", "/quillon.wasm": "application/wasm",
                    "/quillon.data": "application/octet-stream" };
    for (const [name, type] of Object.entries(types)) {
      const file = [...files.values()].find((f) => f.name === name);
      assert.ok(file, `${name} was not loaded`);
      assert.match(file.headers["content-encoding"] || "", /^(br|gzip)$/, name);
      assert.equal(file.headers["content-type"], type, name);
      assert.equal(file.headers.vary, "Accept-Encoding", name);
    }
    assert.equal(await waitForExit(run), 0);
  },

  // Without WebGL 2 the page says so instead of staying blank.
  async noWebGl2SaysSo({ browser, url }) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    });
    await page.goto(url);
    const shown = await page.$eval("#ending", (element) => !element.hidden && element.textContent);
    assert.match(shown, /needs WebGL 2/);
    assert.equal(await page.evaluate(() => typeof createQuillon), "undefined", "the game was loaded");
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`unknown case "${name}"; cases: ${Object.keys(cases).join(", ")}`);
  process.exit(1);
}
if (!isBuilt()) {
  console.error("the browser build or its test driver is missing (scripts/build-web.sh)");
  process.exit(process.env.QUILLON_REQUIRE_WEB === "1" ? 1 : 77);
}
const server = await serveSite();
const browser = await launchBrowser();
try {
  await cases[name]({ browser, url: server.url });
  console.log(`${name}: passed`);
} finally {
  await browser.close();
  server.close();
}
