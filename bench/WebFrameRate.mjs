// Frames per second of the browser build in headless Chromium (SwiftShader),
// at the settings' size: the time between two captures 200 frames apart. Run
// by hand after scripts/build-web.sh and scripts/web-test-driver.sh:
//   QUILLON_WEB_SITE=build/web/site QUILLON_WEB_DRIVER=build/web-driver/node_modules \
//     node bench/WebFrameRate.mjs [width height]
import { launchBrowser, openGame, serveSite, waitForExit, waitForFile } from "../tests/support/BrowserHarness.mjs";

const [width, height] = [process.argv[2] || "640", process.argv[3] || "480"];
const [first, last] = [30, 230];
const server = await serveSite();
const browser = await launchBrowser();
try {
  const run = await openGame(browser, server.url,
    `?width=${width}&height=${height}&QUILLON_CAPTURE=${first}:/first.png,${last}:/last.png` +
    `&QUILLON_MAX_FRAMES=${last + 1}`);
  await waitForFile(run, "/first.png");
  const start = performance.now();
  await waitForFile(run, "/last.png");
  const seconds = (performance.now() - start) / 1000;
  await waitForExit(run);
  console.log(`${width} x ${height}: ${((last - first) / seconds).toFixed(1)} frames per second ` +
              `(${last - first} frames in ${seconds.toFixed(1)} s)`);
} finally {
  await browser.close();
  server.close();
}
