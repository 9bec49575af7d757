// What the app's page holds on its screens, for telling where its memory and first-paint work
// go: element count, style sheet rules and size, running animations, images, and the splash,
// sign-in and home screens saved in light and dark (build/e2e/<label>-*.png) to compare two
// builds by eye. Prints figures, asserts nothing.
//
// The splash is held on screen by holding back the answer to the signed-in app's sign-in check.
//
//   npx tsx bench/page-probe.ts [label]      (ZUB_APP=<binary> to probe another build)

import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer, request, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { saveScreenshot, screenshotDir, startRig, windowScreenshot, type Rig } from "../rig/app-rig.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService } from "../rig/local-service.ts";
import { waitUntil } from "../rig/page.ts";

const label = process.argv[2] ?? "probe";
const mainView = `document.querySelector('nav[aria-label="Main"]')`;
const homeReady = `${mainView} && document.querySelector("main button")`;

interface PageCounts {
  elements: number;
  textNodes: number;
  svgElements: number;
  styleRules: number;
  styleText: number;
  customProperties: number;
  animations: number;
  images: number;
  twFallbackApplies: boolean;
}

// Runs in the page: counts what the document and its style sheets hold.
const countScript = `
  const all = document.getElementsByTagName("*");
  const walker = document.createTreeWalker(document, NodeFilter.SHOW_TEXT);
  let textNodes = 0;
  while (walker.nextNode()) textNodes++;
  let styleRules = 0, styleText = 0;
  const countRules = (rules) => { for (const rule of rules) { styleRules++; if (rule.cssRules) countRules(rule.cssRules); } };
  for (const sheet of document.styleSheets) {
    try { countRules(sheet.cssRules); for (const rule of sheet.cssRules) styleText += rule.cssText.length; } catch {}
  }
  let customProperties = 0;
  for (const element of all) {
    const style = getComputedStyle(element);
    for (let i = 0; i < style.length; i++) if (style[i].startsWith("--")) customProperties++;
  }
  return { elements: all.length, textNodes, svgElements: document.getElementsByTagNameNS("http://www.w3.org/2000/svg", "*").length,
           styleRules, styleText, customProperties, animations: document.getAnimations().length, images: document.images.length,
           // Tailwind's stand-in for @property (a rule giving every element and pseudo-element its
           // own copy of the --tw-* values) applies when this engine lacks margin-trim.
           twFallbackApplies: !CSS.supports("margin-trim: block") };`;

// Saves the screen in both themes once it has settled; a screen that never settles (the
// splash's spinner turns until the sign-in check answers) is saved as soon as it shows.
interface StartTimings {
  scriptArrived: number;
  parsed: number;
  firstPaint: number;
  modulesEvaluated: number;
  splashRendered: number;
}

// Runs in the page: when its script arrived, the page was parsed, the first paint happened, the
// bundle's modules had all run and the app drew its splash (ms after navigation start).
const timingScript = `
  const at = (entry) => (entry ? Math.round(entry.startTime + (entry.duration || 0)) : NaN);
  const navigation = performance.getEntriesByType("navigation")[0];
  const script = performance.getEntriesByType("resource").find((entry) => entry.name.endsWith(".js"));
  return { scriptArrived: script ? Math.round(script.responseEnd) : NaN, parsed: navigation ? Math.round(navigation.domInteractive) : NaN,
           firstPaint: at(performance.getEntriesByName("first-contentful-paint")[0]),
           modulesEvaluated: at(performance.getEntriesByName("zub:modules-evaluated")[0]),
           splashRendered: at(performance.getEntriesByName("zub:splash-rendered")[0]) };`;

async function screens(rig: Rig, name: string, ready: string, settles = true, themes: readonly ("light" | "dark")[] = ["light", "dark"]): Promise<void> {
  for (const theme of themes) {
    await rig.session.execute(`localStorage.setItem("zub_theme", arguments[0]);`, [theme]);
    await rig.session.refresh();
    await waitUntil(rig.session, `document.documentElement.classList.contains("dark") === ${theme === "dark"} && (${ready})`, `${name} in ${theme}`, 40_000);
    const file = `${label}-${name}-${theme}`;
    if (settles) await saveScreenshot(rig.session, file);
    else writeFileSync(join(screenshotDir, `${file}.png`), await windowScreenshot(rig.session));
  }
}

function report(screen: string, counts: PageCounts): void {
  console.log(
    `${screen.padEnd(10)} elements ${counts.elements} (svg ${counts.svgElements}), text nodes ${counts.textNodes}, ` +
      `style rules ${counts.styleRules} (${(counts.styleText / 1000).toFixed(1)} kB of text), custom properties on elements ${counts.customProperties}, ` +
      `animations ${counts.animations}, images ${counts.images}, Tailwind's @property stand-in ${counts.twFallbackApplies ? "applies" : "does not apply"}`,
  );
}

// A pass-through to the local service that can hold back the sign-in check, so a refreshed
// page stays on its splash for as long as the probe looks at it.
async function startHoldingProxy(target: string): Promise<{ url: string; holdSignInCheck(hold: boolean): void; close(): Promise<void> }> {
  let holding = false;
  const held = new Set<ServerResponse>();
  const server = createServer((incoming, outgoing) => {
    if (holding && incoming.url?.startsWith("/api/auth/validate")) {
      held.add(outgoing);
      return;
    }
    const forwarded = request(new URL(incoming.url ?? "/", target), { method: incoming.method, headers: { ...incoming.headers, host: new URL(target).host } }, (answer) => {
      outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
      answer.pipe(outgoing);
    });
    forwarded.on("error", () => outgoing.destroy());
    incoming.pipe(forwarded);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${address.port}`,
    holdSignInCheck: (hold) => (holding = hold),
    close: () => {
      for (const response of held) response.destroy();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

async function main() {
  const home = mkdtempSync(join(tmpdir(), "zub-page-probe-"));
  const service = await startLocalService({ seed: true });
  const proxy = await startHoldingProxy(service.url);
  try {
    let rig = await startRig({ home, env: { ZUB_SERVICE_URL: proxy.url } });
    try {
      await screens(rig, "sign-in", `document.body.innerText.includes("Sign in with your account")`);
      report("sign-in", await rig.session.execute<PageCounts>(countScript));
    } finally {
      await rig.close();
    }
    rig = await startRig({ home, env: { ZUB_SERVICE_URL: proxy.url }, signIn: demoAccount });
    try {
      await screens(rig, "home", homeReady);
      report("home", await rig.session.execute<PageCounts>(countScript));
      const timings = await rig.session.execute<StartTimings>(timingScript);
      console.log(
        `start of the home page, ms after navigation: script arrived ${timings.scriptArrived}, page parsed ${timings.parsed}, ` +
          `first paint ${timings.firstPaint}, modules evaluated ${timings.modulesEvaluated}, app's splash rendered ${timings.splashRendered}`,
      );
      // The theme is chosen before the check is held back: a refresh while it is held leaves the
      // page signed out, so the splash is seen once, in the theme stored last.
      proxy.holdSignInCheck(true);
      await screens(rig, "splash", `document.querySelector('[role="status"]')`, false, ["dark"]);
    } finally {
      await rig.close();
    }
  } finally {
    await proxy.close();
    await service.close();
    rmSync(home, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`page probe failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
