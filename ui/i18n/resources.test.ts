import { describe, expect, it } from "vitest";
import { PLURAL_SUFFIX } from "./plural-lookup";
import { NAMESPACES, RESOURCES } from "./resources";
import { flattenTexts } from "./text-tree";

// The only placeholder names screens fill in; a typo here would print "{{nmae}}" to the user.
const KNOWN_PLACEHOLDERS = new Set(["count", "name", "goal", "percent", "scenario", "skill", "title", "total", "completed", "reason", "email", "current"]);

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{\s*([^}\s]+)\s*\}\}/g)].map((match) => match[1]).sort();
}

describe.each(NAMESPACES)("the %s texts", (namespace) => {
  const english = new Map(flattenTexts(RESOURCES.en[namespace]));
  const spanish = new Map(flattenTexts(RESOURCES.es[namespace]));

  it("have exactly the same keys in both languages", () => {
    expect([...spanish.keys()].sort()).toEqual([...english.keys()].sort());
  });

  it("use the same placeholders per key in both languages, all of them known", () => {
    for (const [key, englishText] of english) {
      const expected = placeholders(englishText);
      expect({ key, placeholders: placeholders(spanish.get(key) ?? "") }).toEqual({ key, placeholders: expected });
      for (const name of expected) expect(KNOWN_PLACEHOLDERS, `${namespace}:${key}`).toContain(name);
    }
  });

  it("have no empty texts and no stray braces", () => {
    for (const [language, texts] of [["en", english], ["es", spanish]] as const) {
      for (const [key, text] of texts) {
        expect(text.trim(), `${language} ${namespace}:${key}`).not.toBe("");
        const withoutPlaceholders = text.replace(/\{\{[^}]*\}\}/g, "");
        expect(withoutPlaceholders, `${language} ${namespace}:${key}`).not.toMatch(/[{}]/);
      }
    }
  });

  it("give every _plural text a base text beside it", () => {
    for (const key of english.keys()) {
      if (key.endsWith(PLURAL_SUFFIX)) expect(english.has(key.slice(0, -PLURAL_SUFFIX.length)), key).toBe(true);
    }
  });
});
