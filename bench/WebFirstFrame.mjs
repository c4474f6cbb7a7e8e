// Time to the browser build's first frame in headless Chromium, and the bytes it
// took, as the README's server sends the site (compressed): from the page's
// request to the first presented frame, on this machine and over a connection
// held to 20 Mbit/s with 40 ms of latency (a player's ordinary one), the median
// of five fresh pages each, nothing cached. Run by hand after
// scripts/build-web.sh and scripts/web-test-driver.sh:
//   QUILLON_WEB_SITE=$PWD/build/web/site QUILLON_WEB_DRIVER=$PWD/build/web-driver/node_modules \
//     node bench/WebFirstFrame.mjs
import { launchBrowser, serveSite } from "../tests/support/BrowserHarness.mjs";

const rounds = 5;
const connections = {
  "this machine": null,
  "20 Mbit/s, 40 ms": { offline: false, latency: 40, downloadThroughput: 20e6 / 8,
                        uploadThroughput: 5e6 / 8 },
};

async function firstFrame(browser, url, conditions) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const client = await page.target().createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.setCacheDisabled", { cacheDisabled: true });
    if (conditions) await client.send("Network.emulateNetworkConditions", conditions);
    let bytes = 0;
    client.on("Network.loadingFinished", ({ encodedDataLength }) => { bytes += encodedDataLength; });
    await page.goto(url + "?QUILLON_MAX_FRAMES=100000");
    await page.waitForFunction("window.quillonFirstFrameMs !== undefined",
                               { timeout: 600000, polling: 10 });
    // From the navigation's start, as the page's clock counts it (to 10 ms).
    return { ms: await page.evaluate(() => performance.now()), bytes };
  } finally {
    await context.close();
  }
}

const server = await serveSite();
let browser;
try {
  browser = await launchBrowser();
  for (const [name, conditions] of Object.entries(connections)) {
    const runs = [];
    for (let round = 0; round < rounds; ++round)
      runs.push(await firstFrame(browser, server.url, conditions));
    const times = runs.map((run) => run.ms).sort((a, b) => a - b);
    console.log(`${name}: first frame after ${Math.round(times[rounds >> 1])} ms (median of ` +
                `${rounds}; ${times.map(Math.round).join(", ")}), ${runs[0].bytes} bytes`);
  }
} finally {
  if (browser) await browser.close();
  server.close();
}
