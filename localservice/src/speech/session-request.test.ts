import { describe, expect, it } from "vitest";
import { faultSwitchParams, parseFaultSwitches } from "./fault-switches.js";
import { parseSessionRequest } from "./session-request.js";

describe("transcription session request", () => {
  it.each(["en-US", "es-US", "es-ES"])("accepts the app's language %s", (languageCode) => {
    expect(parseSessionRequest({ languageCode }, {})).toEqual({ ok: true, value: { languageCode, switches: {} } });
  });

  const refused: [string, unknown, string][] = [
    ["no body", undefined, "must be a JSON object with languageCode"],
    ["an array", ["en-US"], "must be a JSON object with languageCode"],
    ["a missing languageCode", {}, "languageCode is required"],
    ["a number for languageCode", { languageCode: 7 }, "languageCode must be one of en-US, es-US, es-ES"],
    ["an unsupported language", { languageCode: "fr-FR" }, "languageCode must be one of en-US, es-US, es-ES"],
    ["SQL-looking text", { languageCode: "en-US'; DROP TABLE calls;--" }, "languageCode must be one of"],
  ];
  it.each(refused)("refuses %s with a message saying what to send", (_name, body, message) => {
    const result = parseSessionRequest(body, {});
    expect(result.ok).toBe(false);
    expect(result.ok ? "" : result.error).toContain(message);
  });
});

describe("fault switches", () => {
  const accepted: [Record<string, string>, object][] = [
    [{}, {}],
    [{ "test-refuse": "" }, { refuseStatus: 503 }],
    [{ "test-refuse": "429" }, { refuseStatus: 429 }],
    [{ "test-close-after": "2.5" }, { closeAfterSeconds: 2.5 }],
    [{ "test-error-after": "" }, { errorTextAfterSeconds: 0 }],
    [{ "test-exception-after": "1" }, { exceptionAfterSeconds: 1 }],
    [{ "test-stall-after": "0", other: "kept out" }, { stallAfterSeconds: 0 }],
  ];
  it.each(accepted)("reads %o", (query, switches) => {
    expect(parseFaultSwitches(query)).toEqual({ ok: true, switches });
  });

  it("writes back exactly the switches it reads", () => {
    const query = { "test-refuse": "500", "test-close-after": "3", "test-stall-after": "0.5" };
    const parsed = parseFaultSwitches(query);
    expect(parsed.ok && faultSwitchParams(parsed.switches)).toEqual(query);
  });

  const refused: [Record<string, string>, string][] = [
    [{ "test-refuse": "200" }, "test-refuse must be an HTTP error status"],
    [{ "test-refuse": "abc" }, "test-refuse must be an HTTP error status"],
    [{ "test-close-after": "-1" }, "test-close-after must be a number of seconds"],
    [{ "test-stall-after": "soon" }, "test-stall-after must be a number of seconds"],
    [{ "test-error-after": "Infinity" }, "test-error-after must be a number of seconds"],
    [{ "test-closeafter": "1" }, 'Unknown test switch "test-closeafter"'],
  ];
  it.each(refused)("refuses %o", (query, message) => {
    const result = parseFaultSwitches(query);
    expect(result.ok ? "" : result.error).toContain(message);
  });

  it("refuses a bad switch in the session request too", () => {
    expect(parseSessionRequest({ languageCode: "en-US" }, { "test-refuse": "1" })).toEqual({
      ok: false,
      error: "test-refuse must be an HTTP error status (400-599)",
    });
  });
});
