import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, beforeEach, expect, it } from "vitest";
import { installFakeColorScheme, type FakeColorScheme } from "./fake-color-scheme";

// The inline script of the page head, run as the web view runs it: before anything else.
const page = readFileSync(resolve(__dirname, "../index.html"), "utf8");
const prePaintScript = /<script>([\s\S]*?)<\/script>/.exec(page)?.[1] ?? "";

let scheme: FakeColorScheme | undefined;

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.removeAttribute("style");
});

afterEach(() => scheme?.restore());

it.each([
  [null, false, "light"],
  [null, true, "dark"],
  ["system", true, "dark"],
  ["system", false, "light"],
  ["light", true, "light"],
  ["dark", false, "dark"],
  ["purple", true, "dark"],
])("with %j stored and a dark system %s, the first paint is %s", (stored, systemDark, expected) => {
  if (stored !== null) localStorage.setItem("zub_theme", stored);
  scheme = installFakeColorScheme(systemDark);

  new Function(prePaintScript)();

  const root = document.documentElement;
  expect(root.classList.contains("dark")).toBe(expected === "dark");
  expect(root.style.backgroundColor).toBe(expected === "dark" ? "rgb(10, 10, 10)" : "rgb(250, 250, 249)");
});

it("paints light when the page cannot ask for the system preference", () => {
  const original = window.matchMedia;
  // @ts-expect-error a web view without the media query API
  window.matchMedia = undefined;
  try {
    new Function(prePaintScript)();
  } finally {
    window.matchMedia = original;
  }
  expect(document.documentElement.classList.contains("dark")).toBe(false);
});
