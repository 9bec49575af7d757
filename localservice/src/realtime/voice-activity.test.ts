import { describe, expect, it } from "vitest";
import { VoiceActivity, type VoiceActivityEvent } from "./voice-activity.js";

// 20 ms frames at 16 kHz: "s" is speech-loud, "." is silence.
function audio(pattern: string): Int16Array {
  const out = new Int16Array(pattern.length * 320);
  [...pattern].forEach((c, i) => {
    if (c === "s") for (let j = 0; j < 320; j++) out[i * 320 + j] = j % 2 ? 3000 : -3000;
  });
  return out;
}
const summary = (events: VoiceActivityEvent[]) =>
  events.filter((e) => e.type !== "audio").map((e) => `${e.type}:${e.audio.length / 320}`);

describe("VoiceActivity", () => {
  it.each([
    ["silence alone", { threshold: 0.5, prefixPaddingMs: 300, silenceDurationMs: 800 }, "..........", []],
    ["a turn with its prefix padding and silence end", { threshold: 0.5, prefixPaddingMs: 60, silenceDurationMs: 100 }, "......sss.....", ["speech_started:4", "speech_stopped:1"]],
    ["a short pause does not end the turn", { threshold: 0.5, prefixPaddingMs: 0, silenceDurationMs: 100 }, "ss...ss.....", ["speech_started:1", "speech_stopped:1"]],
    ["a high threshold ignores the same audio", { threshold: 5, prefixPaddingMs: 0, silenceDurationMs: 100 }, "sss.....", []],
  ])("%s", (_name, settings, pattern, expected) => {
    const vad = new VoiceActivity(settings);
    // Fed in uneven pieces, as packets arrive.
    const samples = audio(pattern);
    const events = [...vad.push(samples.subarray(0, 500)), ...vad.push(samples.subarray(500))];
    expect(summary(events)).toEqual(expected);
  });
});
