// The whole rig for one flow: Xvfb, a private session bus, WebKitWebDriver and the app in
// automation mode, each torn down by pid. Later flows add their own services around it.
//
//   const rig = await startRig();
//   const version = await rig.invoke("plugin:app|version");
//   await rig.close();

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { signInThroughApp } from "./app-sign-in.ts";
import type { Account } from "./browser-sign-in.ts";
import { captureDisplay } from "./capture-display.ts";
import { installFakeBrowser, type FakeBrowser } from "./fake-browser.ts";
import { startDisplay, startSessionBus, type Display, type SessionBus } from "./display.ts";
import { childrenOf, exited, freePort, start, stop, type Started } from "./processes.ts";
import { settle } from "./page.ts";
import { WebDriverSession } from "./webdriver-client.ts";

export const repoRoot = resolve(import.meta.dirname, "../..");
export const appBinary = process.env.ZUB_APP ?? join(repoRoot, "build/debug/src/lib/zub");
export const screenshotDir = join(repoRoot, "build/e2e");
export const displaySize = { width: 1600, height: 1000 };

export interface RigOptions {
  args?: string[]; // launch arguments after --automation (a zub:// link, for a cold start by link)
  env?: Record<string, string>; // extra environment for the app (service URLs, PulseAudio …)
  // Runs before the app starts, with its private home and environment (to install handlers…).
  prepare?: (home: string, env: Record<string, string>) => void;
  // A home kept from an earlier rig (the same profile, as after a restart); left in place on close.
  home?: string;
  // The program the driver starts, given the private home (an installed launcher…); appBinary by default.
  binary?: (home: string) => string;
  // Signs the app in as this account through its own sign-in screen before the rig is handed
  // over (installs a fake browser for it: a flow that installs its own signs in itself).
  signIn?: Account;
}

export interface InvokeResult {
  ok: boolean;
  value?: unknown;
  error?: string;
}

export interface Rig {
  session: WebDriverSession;
  env: Record<string, string>; // the app's environment, for further launches
  driver: Started; // the driver's output includes the app's log lines
  invoke(command: string, args?: unknown): Promise<InvokeResult>;
  launchAgain(args: string[]): Promise<number | null>;
  // The zub:// link the sign-in ended in, when the rig signed the app in.
  signInLink?: string;
  close(): Promise<void>;
}

// Saves build/e2e/<name>.png once the page has stopped animating.
// The environment the app runs in under the rig: its own home, display and session bus,
// so it never touches the user's profile, screen or keyring.
export function appEnvironment(home: string, display: Display, bus: SessionBus): Record<string, string> {
  return {
    PATH: process.env.PATH ?? "/usr/bin:/bin",
    HOME: home,
    DISPLAY: display.name,
    DBUS_SESSION_BUS_ADDRESS: bus.address,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_CONFIG_HOME: join(home, "config"),
    ZUB_LOG: "debug",
    // Benches compare the page drawn with and without compositing layers (ZUB_COMPOSITING=1 brings the layers back).
    ...(process.env.ZUB_COMPOSITING ? { ZUB_COMPOSITING: process.env.ZUB_COMPOSITING } : {}),
    // ... and with WebKit's own memory choices (ZUB_WEBKIT_MEMORY=default) against the app's.
    ...(process.env.ZUB_WEBKIT_MEMORY ? { ZUB_WEBKIT_MEMORY: process.env.ZUB_WEBKIT_MEMORY } : {}),
  };
}

// The display each rig's session draws on, for screenshots taken from the screen.
const displayOf = new WeakMap<WebDriverSession, string>();

/** PNG bytes of the app's window as the display shows it. */
export async function windowScreenshot(session: WebDriverSession): Promise<Buffer> {
  const display = displayOf.get(session);
  if (!display) throw new Error("This WebDriver session was not started by startRig: its display is unknown");
  return captureDisplay(display, await session.windowRect());
}

// Saves the window as shown once it has stopped changing. Finite CSS animations are awaited in
// the page; entrances the animation library drives from script are not listed there, so the
// window is also captured until two captures a moment apart are the same (a screen with a mark
// that moves forever is saved after a few seconds as it stands).
export async function saveScreenshot(session: WebDriverSession, name: string): Promise<void> {
  await settle(session);
  let shown = await windowScreenshot(session);
  for (const deadline = Date.now() + 3_000; Date.now() < deadline; ) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    const next = await windowScreenshot(session);
    if (next.equals(shown)) break;
    shown = next;
  }
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(join(screenshotDir, `${name}.png`), shown);
}

export async function startRig(options: RigOptions = {}): Promise<Rig> {
  const cleanups: (() => Promise<void> | void)[] = [];
  const close = async () => {
    for (const cleanup of cleanups.reverse()) await cleanup();
  };
  try {
    const home = options.home ?? mkdtempSync(join(tmpdir(), "zub-e2e-"));
    if (!options.home) cleanups.push(() => rmSync(home, { recursive: true, force: true }));
    const display: Display = await startDisplay(displaySize.width, displaySize.height);
    cleanups.push(() => display.close());
    const bus: SessionBus = await startSessionBus();
    cleanups.push(() => bus.close());

    const env: Record<string, string> = { ...appEnvironment(home, display, bus), ...options.env };
    options.prepare?.(home, env);
    const signInBrowser: FakeBrowser | undefined = options.signIn
      ? installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(home, "sign-in-browser"))
      : undefined;
    const port = await freePort();
    const driver = start("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env });
    // The app is the driver's child; it is stopped by pid too, in case the session could not end it.
    // Its SIGTERM waits up to 3 s for the page to save, so it gets longer than that before a KILL.
    cleanups.push(async () => {
      const launched = driver.child.pid ? childrenOf(driver.child.pid) : [];
      await stop(driver.child.pid);
      for (const pid of launched) await stop(pid, 6000);
    });
    const driverUrl = `http://127.0.0.1:${port}`;
    await waitForDriver(driverUrl, driver);

    const session = await WebDriverSession.create(driverUrl, {
      binary: options.binary?.(home) ?? appBinary,
      args: ["--automation", ...(options.args ?? [])],
    });
    cleanups.push(() => session.delete().then(() => undefined, () => undefined));
    displayOf.set(session, display.name);
    await session.setScriptTimeout(30_000);
    await waitForBridge(session);

    const launchAgain = (args: string[]) => exited(start(appBinary, args, { env }).child);
    const signInLink =
      options.signIn && signInBrowser ? await signInThroughApp({ session, launchAgain }, signInBrowser, options.signIn) : undefined;
    return {
      session,
      env,
      driver,
      invoke: (command, args) => invoke(session, command, args),
      launchAgain,
      signInLink,
      close,
    };
  } catch (error) {
    await close();
    throw error;
  }
}

// Calls window.__ZUB__.invoke in the page and reports how the promise settled.
export function invoke(session: WebDriverSession, command: string, args?: unknown): Promise<InvokeResult> {
  return session.executeAsync<InvokeResult>(
    `const [command, args, done] = arguments;
     window.__ZUB__.invoke(command, args === null ? undefined : args).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`,
    [command, args === undefined ? null : args],
  );
}

async function waitForDriver(url: string, driver: Started): Promise<void> {
  const deadline = Date.now() + 15_000;
  while (Date.now() < deadline) {
    if (driver.child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${driver.output.all}`);
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("WebKitWebDriver did not answer /status within 15 s");
}

// The page is ready once its bridge exists and the document has finished loading.
async function waitForBridge(session: WebDriverSession): Promise<void> {
  await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const ready = () => document.readyState === "complete" && window.__ZUB__;
     if (ready()) { done(true); return; }
     const check = () => { if (ready()) done(true); else requestAnimationFrame(check); };
     check();`,
  );
}
