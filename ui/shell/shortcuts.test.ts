import { fuzzyScore } from "./fuzzy-match";
import { PALETTE_ENTRIES } from "./navigation";
import { isTextField, shortcutFor, type KeyPress } from "./shortcuts";

const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  target: document.body,
  ...extra,
});

function element(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  return holder.firstElementChild as HTMLElement;
}

describe("shortcutFor", () => {
  it.each([
    ["1", {}, { type: "navigate", path: "/" }],
    ["2", {}, { type: "navigate", path: "/call" }],
    ["3", {}, { type: "navigate", path: "/library" }],
    ["4", {}, { type: "navigate", path: "/training" }],
    ["5", {}, { type: "navigate", path: "/settings" }],
    ["r", {}, { type: "navigate", path: "/call" }],
    ["R", {}, { type: "navigate", path: "/call" }],
    ["f", {}, { type: "open-feedback" }],
    ["F", {}, { type: "open-feedback" }],
    ["/", {}, { type: "open-palette" }],
    ["k", { metaKey: true }, { type: "toggle-palette" }],
    ["k", { ctrlKey: true }, { type: "toggle-palette" }],
    ["K", { ctrlKey: true }, { type: "toggle-palette" }],
    ["r", { metaKey: true }, null],
    ["f", { ctrlKey: true }, null],
    ["3", { metaKey: true }, null],
    ["k", {}, null],
    ["6", {}, null],
    ["Escape", {}, null],
  ])("%s %j -> %j", (key, modifiers, action) => {
    expect(shortcutFor(press(key, modifiers))).toEqual(action);
  });

  it.each([
    ['<input type="text" />', true],
    ['<input type="search" />', true],
    ['<input />', true],
    ["<textarea></textarea>", true],
    ['<div contenteditable="true"></div>', true],
    ['<input type="checkbox" />', false],
    ["<button>x</button>", false],
  ])("%s is a text field: %s", (html, expected) => {
    const target = element(html);
    // jsdom does not compute isContentEditable.
    if (target.getAttribute("contenteditable") === "true") Object.defineProperty(target, "isContentEditable", { value: true });
    expect(isTextField(target)).toBe(expected);
    expect(shortcutFor(press("3", { target })) === null).toBe(expected);
    expect(shortcutFor(press("k", { target, metaKey: true })) === null).toBe(expected);
  });
});

describe("fuzzyScore", () => {
  const matching = (typed: string) =>
    PALETTE_ENTRIES.map((entry) => ({ label: entry.label, score: fuzzyScore(entry.label, typed) }))
      .filter((entry) => entry.score > 0)
      .sort((a, b) => b.score - a.score)
      .map((entry) => entry.label);

  it.each([
    ["lib", ["Call Library"]],
    ["LIB", ["Call Library"]],
    ["xyz", []],
    ["set", ["Settings"]],
  ])("%j leaves %j", (typed, labels) => {
    expect(matching(typed)).toEqual(labels);
  });

  it("needs the characters in order and puts tighter matches first", () => {
    expect(fuzzyScore("Call Library", "bil")).toBe(0);
    expect(matching("s")[0]).toMatch(/^S/);
    expect(fuzzyScore("Search Calls", "search")).toBeGreaterThan(fuzzyScore("Start Recording", "search"));
    expect(fuzzyScore("Anything", "")).toBe(1);
  });
});
