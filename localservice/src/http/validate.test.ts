import { describe, expect, it } from "vitest";
import { z } from "zod";
import { validate } from "./validate.js";

const schema = z.strictObject({
  title: z.string(),
  kind: z.enum(["a", "b"]).optional(),
  items: z.array(z.object({ text: z.string() })).optional(),
});

describe("validate", () => {
  it.each([
    ["a missing body", undefined, "Invalid body: send a JSON object."],
    ["a missing field", {}, "Invalid title: it is required."],
    ["a wrong type", { title: 4 }, "Invalid title: expected string, received number"],
    ["a value outside the options", { title: "x", kind: "c" }, 'Invalid kind: expected one of "a"|"b"'],
    ["a nested field", { title: "x", items: [{}] }, "Invalid items.0.text: it is required."],
    ["an unknown field", { title: "x", colour: "red" }, 'Invalid body: unknown field "colour"; leave it out.'],
  ])("names the field for %s", (_name, value, message) => {
    expect(() => validate(schema, value)).toThrow(message);
  });

  it("returns the parsed value", () => {
    expect(validate(schema, { title: "x" })).toEqual({ title: "x" });
  });
});
