// The app starts in its window, the page loads from the embedded assets, commands and
// events cross the bridge, and nothing from outside the app can reach it.

import { mkdirSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { installFakeBrowser, type FakeBrowser } from "../rig/fake-browser.ts";
import { displaySize, screenshotDir, startRig, windowScreenshot, type Rig } from "../rig/app-rig.ts";

let rig: Rig;
let browser: FakeBrowser;

beforeAll(async () => {
  rig = await startRig({
    prepare: (home, env) => {
      browser = installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(home, "browser"));
    },
  });
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe("the app window", () => {
  it("shows the embedded UI with its document title", async () => {
    expect(await rig.session.title()).toBe("Zub - Sales Call Assistant");
    expect(await rig.session.url()).toMatch(/^app:\/\/localhost\//);
    mkdirSync(screenshotDir, { recursive: true });
    const png = await windowScreenshot(rig.session);
    expect(png.subarray(1, 4).toString()).toBe("PNG");
    writeFileSync(join(screenshotDir, "smoke.png"), png);
  });

  it("opens centred at 1200 × 800 and cannot be made smaller than 900 × 600", async () => {
    const rect = await rig.session.windowRect();
    expect(rect).toMatchObject({ width: 1200, height: 800 });
    expect(Math.abs(rect.x - (displaySize.width - 1200) / 2)).toBeLessThanOrEqual(40);
    expect(Math.abs(rect.y - (displaySize.height - 800) / 2)).toBeLessThanOrEqual(40);
    const shrunk = await rig.session.setWindowRect({ width: 500, height: 400 });
    expect(shrunk.width).toBeGreaterThanOrEqual(900);
    expect(shrunk.height).toBeGreaterThanOrEqual(600);
    await rig.session.setWindowRect({ width: 1200, height: 800 });
  });

  it("hands the page its configuration before the first script runs", async () => {
    const config = await rig.session.execute<Record<string, string>>("return window.__ZUB__.config;");
    expect(config).toMatchObject({ version: "0.4.2", platform: "linux", serviceUrl: "http://127.0.0.1:47800" });
    expect(Object.keys(config).sort()).toEqual(["arch", "calendarUrl", "platform", "realtimeUrl", "serviceUrl", "version"]);
  });
});

describe("commands", () => {
  it("answers a round trip with the command's JSON result", async () => {
    expect(await rig.invoke("plugin:app|version")).toEqual({ ok: true, value: "0.4.2" });
    expect(await rig.invoke("plugin:app|identifier")).toEqual({ ok: true, value: "com.zub.app" });
    expect(await rig.invoke("plugin:deep-link|get_current")).toEqual({ ok: true, value: null });
  });

  // Each bad request is refused with a text that says what is wrong, and the app keeps serving.
  it.each([
    ["an unknown command", "no_such_command", {}, "Command no_such_command not found"],
    ["a command not granted to the UI", "plugin:process|exit", {}, "not allowed"],
    ["a disallowed URL scheme", "plugin:opener|open_url", { url: "file:///etc/passwd" }, "Only http, https and mailto"],
    ["a missing argument", "plugin:opener|open_url", {}, "Missing argument url"],
    ["arguments that are not an object", "plugin:app|version", [1, 2], "must be a JSON object"],
    ["a huge argument", "plugin:opener|open_url", { url: "x".repeat(9 * 1024 * 1024) }, "too large"],
  ])("refuses %s", async (_case, command, args, message) => {
    const result = await rig.invoke(command, args);
    expect(result.ok).toBe(false);
    expect(result.error).toContain(message);
    expect(await rig.invoke("plugin:app|name")).toEqual({ ok: true, value: "Zub" });
  });
});

describe("opening links", () => {
  // Allowed links reach the default browser in order; a refused one never gets there.
  it("hands http, https and mailto links to the default browser and nothing else", async () => {
    expect(await rig.invoke("plugin:opener|open_url", { url: "https://zub.example/terms" })).toEqual({ ok: true, value: null });
    expect((await rig.invoke("plugin:opener|open_url", { url: "javascript:alert(1)" })).ok).toBe(false);
    expect(await rig.invoke("plugin:opener|open_url", { url: "mailto:ana@zub.example" })).toEqual({ ok: true, value: null });
    expect(await browser.opened(2)).toEqual(["https://zub.example/terms", "mailto:ana@zub.example"]);
  });
});

describe("deep links", () => {
  it("delivers a link from a second launch to every listener", async () => {
    await rig.session.execute(
      `window.__zubLinks = new Promise((resolve) => {
         const seen = [];
         const stops = [];
         const record = (payload) => {
           seen.push(payload);
           if (seen.length === 2) { stops.forEach((stop) => stop()); resolve(seen); }
         };
         stops.push(window.__ZUB__.listen("deep-link://new-url", record));
         stops.push(window.__ZUB__.listen("deep-link://new-url", record));
       });`,
    );
    const link = "zub://auth-callback?token=abc&user=%7B%7D";
    expect(await rig.launchAgain([link])).toBe(0);
    const received = await rig.session.executeAsync<unknown[]>("window.__zubLinks.then(arguments[0]);");
    expect(received).toEqual([[link], [link]]);
  });

  it("ignores a second launch with junk instead of a link, and keeps running", async () => {
    expect(await rig.launchAgain(["not a link at all"])).toBe(0);
    await rig.driver.output.waitFor(/Ignored a launch argument that is not a zub:\/\/ link/, 10_000);
    expect(await rig.invoke("plugin:app|version")).toEqual({ ok: true, value: "0.4.2" });
  });
});

describe("isolation of the bridge", () => {
  let server: Server;
  let requests = 0;
  let foreignUrl = "";

  beforeAll(async () => {
    server = createServer((_request, response) => {
      requests += 1;
      response.end("<script>window.parent.postMessage({channel:'zub-bridge',kind:'invoke',id:1,command:'plugin:app|version',args:'{}'},'*')</script>");
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const address = server.address();
    foreignUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/`;
  });

  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  it("never loads a foreign page in a frame", async () => {
    await rig.session.execute(
      `const frame = document.createElement("iframe"); frame.id = "foreign"; frame.src = arguments[0];
       document.body.appendChild(frame);`,
      [foreignUrl],
    );
    await rig.driver.output.waitFor(/Refused navigation to a http page/, 10_000);
    expect(requests).toBe(0);
  });

  it("gives a frame of the app's own origin no way to the core", async () => {
    const reach = await rig.session.executeAsync<{ bridge: boolean; handler: boolean }>(
      `const done = arguments[0];
       const frame = document.createElement("iframe");
       frame.onload = () => done({
         bridge: Boolean(frame.contentWindow.__ZUB__),
         handler: Boolean(frame.contentWindow.webkit && frame.contentWindow.webkit.messageHandlers &&
                          frame.contentWindow.webkit.messageHandlers.zub),
       });
       frame.src = "/index.html";
       document.body.appendChild(frame);`,
    );
    expect(reach).toEqual({ bridge: false, handler: false });
  });

  it("does not let the page itself reach the handler outside the bridge", async () => {
    const handler = await rig.session.execute<boolean>(
      "return Boolean(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zub);",
    );
    expect(handler).toBe(false);
  });

  it("refuses to navigate the window away from the app", async () => {
    const before = await rig.session.url();
    await rig.session.execute("window.location.href = arguments[0];", [foreignUrl]);
    await rig.driver.output.waitFor(/Refused navigation to a http page[\s\S]*Refused navigation to a http page/, 10_000);
    expect(await rig.session.url()).toBe(before);
    expect(requests).toBe(0);
  });
});
