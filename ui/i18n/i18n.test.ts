import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentLanguage, i18n, responseLanguage, setLanguage, text } from "./i18n";

// A scratch namespace so the rules are checked independently of the product's texts.
const SCRATCH = "scratch";

beforeEach(() => {
  localStorage.clear();
  setLanguage("en");
  i18n.addResourceBundle("en", SCRATCH, {
    onlyEnglish: "Only in English",
    empty: "Filled in English",
    items: "{{count}} item",
    items_plural: "{{count}} items",
    greeting: "Hi {{name}}",
  });
  i18n.addResourceBundle("es", SCRATCH, {
    empty: "",
    items: "{{count}} elemento",
    items_plural: "{{count}} elementos",
    greeting: "Hola {{name}}",
  });
});

afterEach(() => {
  i18n.removeResourceBundle("en", SCRATCH);
  i18n.removeResourceBundle("es", SCRATCH);
});

describe("text lookup", () => {
  it("reads nested keys of the default namespace and of a prefixed one", () => {
    expect(i18n.t("nav.home")).toBe("Home");
    expect(i18n.t("login:welcome.title")).toBe("Welcome back");
    expect(text("login", "legal.privacy")).toBe("Privacy Policy");
  });

  it.each([
    ["missing in Spanish", "onlyEnglish", undefined, "Only in English"],
    ["empty in Spanish", "empty", undefined, "Filled in English"],
    ["missing in both, with a default", "nowhere", "Default text", "Default text"],
    ["missing in both, without a default", "nowhere", undefined, "nowhere"],
  ])("falls back when a key is %s", (_case, key, defaultText, expected) => {
    setLanguage("es");
    expect(text(SCRATCH as never, key, undefined, defaultText)).toBe(expected);
  });

  it("lets a prefixed key reach another namespace than the one given", () => {
    expect(text("common", "login:signUp")).toBe("Sign up for free");
  });

  // Values often come from the server or the user; they are inserted as they are and never
  // read as markup, placeholders or references to other texts.
  it.each([
    ["markup", "<b>Ana & Bo</b>", "Hi <b>Ana & Bo</b>"],
    ["a placeholder", "{{count}}", "Hi {{count}}"],
    ["a text reference", "$t(nav.home)", "Hi $t(nav.home)"],
  ])("inserts a value holding %s verbatim", (_case, name, expected) => {
    expect(text(SCRATCH as never, "greeting", { name, count: 2 })).toBe(expected);
  });
});

describe("counted texts", () => {
  it.each([
    ["en", 1, "1 item"],
    ["en", 0, "0 items"],
    ["en", 3, "3 items"],
    ["en", 1.5, "1.5 items"],
    ["es", 1, "1 elemento"],
    ["es", 0, "0 elementos"],
    ["es", 1_000_000, "1000000 elementos"],
  ] as const)("in %s, count %s reads %j", (language, count, expected) => {
    setLanguage(language);
    expect(text(SCRATCH as never, "items", { count })).toBe(expected);
  });

  it.each([
    ["en", 1, "1 day streak"],
    ["en", 3, "3 day streak"],
    ["es", 1, "1 día de racha"],
    ["es", 3, "3 días de racha"],
  ] as const)("the %s training streak with count %s reads %j", (language, count, expected) => {
    setLanguage(language);
    expect(text("training", "stats.streakDays", { count })).toBe(expected);
  });

  it("uses the base text when there is no _plural sibling", () => {
    expect(text(SCRATCH as never, "greeting", { count: 5, name: "Ana" })).toBe("Hi Ana");
  });
});

describe("language choice", () => {
  it("switches at once and remembers the choice", () => {
    setLanguage("es");
    expect(currentLanguage()).toBe("es");
    expect(i18n.t("nav.settings")).toBe("Configuración");
    expect(localStorage.getItem("zub_app_language")).toBe("es");
    expect(document.documentElement.lang).toBe("es");
  });

  it.each([
    [null, "en"],
    ["es", "es"],
    ["en", "en"],
    ["fr", "en"],
  ])("with %j stored, the response language is %s", (stored, expected) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("zub_app_language", stored);
    expect(responseLanguage()).toBe(expected);
  });
});

describe("language at start", () => {
  afterEach(() => vi.resetModules());

  it.each([
    [null, "en", "Home"],
    ["es", "es", "Inicio"],
    ["fr", "en", "Home"],
  ])("with %j stored the UI starts in %s", async (stored, expected, homeLabel) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("zub_app_language", stored);
    vi.resetModules();
    const fresh = await import("./i18n");
    expect(fresh.currentLanguage()).toBe(expected);
    expect(fresh.i18n.t("nav.home")).toBe(homeLabel);
  });
});
