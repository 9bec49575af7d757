import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeColorScheme, type FakeColorScheme } from "./fake-color-scheme";

let scheme: FakeColorScheme;

// Each test gets the store as a fresh page load would: after the pre-paint step.
async function loadStore({ stored, systemDark, paintedDark }: { stored?: string; systemDark: boolean; paintedDark: boolean }) {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem("zub_theme", stored);
  document.documentElement.className = paintedDark ? "dark" : "";
  scheme = installFakeColorScheme(systemDark);
  vi.resetModules();
  return import("./theme-store");
}

const root = () => document.documentElement;

beforeEach(() => vi.resetModules());
afterEach(() => scheme.restore());

describe("the stored preference", () => {
  it.each([
    [undefined, "system"],
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["Dark", "system"],
    ["", "system"],
  ])("%j reads as %s", async (stored, expected) => {
    const store = await loadStore({ stored, systemDark: false, paintedDark: false });
    expect(store.themeState().preference).toBe(expected);
  });
});

describe("setTheme", () => {
  it("applies at once, remembers the choice and makes later changes fade", async () => {
    const store = await loadStore({ systemDark: false, paintedDark: false });
    const seen: string[] = [];
    store.subscribeTheme(() => seen.push(`${store.themeState().preference}/${store.themeState().resolved}`));

    store.setTheme("dark");

    expect(root().classList.contains("dark")).toBe(true);
    expect(root().classList.contains("theme-transitioning")).toBe(true);
    expect(root().style.backgroundColor).toBe("rgb(10, 10, 10)");
    expect(localStorage.getItem("zub_theme")).toBe("dark");
    expect(seen.at(-1)).toBe("dark/dark");

    store.setTheme("light");
    expect(root().classList.contains("dark")).toBe(false);
    expect(root().classList.contains("theme-transitioning")).toBe(true);
  });

  it("resolves system to the operating system's scheme of the moment", async () => {
    const store = await loadStore({ stored: "light", systemDark: true, paintedDark: false });
    store.setTheme("system");
    expect(store.themeState()).toEqual({ preference: "system", resolved: "dark" });
  });
});

describe("following the operating system", () => {
  it("is off until something follows it, as painted at start", async () => {
    const store = await loadStore({ stored: "system", systemDark: false, paintedDark: false });
    scheme.setDark(true);
    expect(root().classList.contains("dark")).toBe(false);
    expect(store.themeState().resolved).toBe("light");
  });

  it("applies system changes while followed and the preference is system, and stops after", async () => {
    const store = await loadStore({ stored: "system", systemDark: false, paintedDark: false });
    const stop = store.followSystemTheme();
    expect(root().classList.contains("theme-transitioning")).toBe(true);

    scheme.setDark(true);
    expect(store.themeState().resolved).toBe("dark");
    expect(root().classList.contains("dark")).toBe(true);

    store.setTheme("light");
    scheme.setDark(false);
    scheme.setDark(true);
    expect(root().classList.contains("dark")).toBe(false);

    store.setTheme("system");
    stop();
    scheme.setDark(false);
    expect(root().classList.contains("dark")).toBe(true);
  });
});
