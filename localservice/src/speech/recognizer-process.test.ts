import { describe, expect, it } from "vitest";
import { DEFAULT_RECOGNIZER_PATH, type Hypothesis, type RecognizerExit, RecognizerProcess } from "./recognizer-process.js";
import { BYTES_PER_SECOND, silence, speak } from "./testing/spoken-audio.js";

// The recogniser shares two cores with whatever else runs; its tests get room to finish.
const SLOW_MACHINE = { timeout: 60_000 };

const SENTENCE = "please send me the pricing proposal by friday";

/** Runs the helper over the audio, written in pieces of the given size, to its end. */
function recognise(pcm: Buffer, pieceBytes: number, executable = DEFAULT_RECOGNIZER_PATH) {
  return new Promise<{ hypotheses: Hypothesis[]; exit: RecognizerExit }>((resolve) => {
    const hypotheses: Hypothesis[] = [];
    const recognizer = new RecognizerProcess(executable, {
      onHypothesis: (hypothesis) => hypotheses.push(hypothesis),
      onExit: (exit) => resolve({ hypotheses, exit }),
    });
    for (let offset = 0; offset < pcm.length; offset += pieceBytes) {
      recognizer.write(pcm.subarray(offset, offset + pieceBytes));
    }
    recognizer.endAudio();
  });
}

describe("recogniser helper", SLOW_MACHINE, () => {
  // Odd piece sizes split samples across writes; the helper must carry the odd byte.
  it.each([8000, 333])("hears a spoken sentence word for word when written in %i-byte pieces", async (pieceBytes) => {
    const speech = await speak(SENTENCE);
    const audio = Buffer.concat([silence(1), speech, silence(1)]);
    const { hypotheses, exit } = await recognise(audio, pieceBytes);

    const finals = hypotheses.filter((h) => h.type === "final");
    expect(finals.map((h) => h.text)).toEqual([SENTENCE]);
    expect(hypotheses.findIndex((h) => h.type === "final")).toBe(hypotheses.length - 1);
    expect(hypotheses.length).toBeGreaterThan(1); // partials came first

    const [final] = finals;
    expect(final!.words.map((w) => w.text).join(" ")).toBe(SENTENCE);
    for (const word of final!.words) {
      expect(word.confidence).toBeGreaterThanOrEqual(0);
      expect(word.confidence).toBeLessThanOrEqual(1);
      expect(word.end).toBeGreaterThan(word.start);
    }
    // Times are on the clock of the audio sent: the speech starts after the second of silence.
    expect(final!.start).toBeGreaterThanOrEqual(1);
    expect(final!.end).toBeLessThanOrEqual(1 + speech.length / BYTES_PER_SECOND);
    expect(exit).toEqual({ ok: true, stats: { audioSeconds: expect.closeTo(audio.length / BYTES_PER_SECOND, 2), cpuSeconds: expect.any(Number) } });
  });

  it("closes the open utterance when the audio ends mid-sentence", async () => {
    const { hypotheses, exit } = await recognise(Buffer.concat([silence(0.5), await speak(SENTENCE)]), 8000);
    expect(hypotheses.at(-1)).toMatchObject({ type: "final", text: SENTENCE });
    expect(exit.ok).toBe(true);
  });

  it("reports nothing for silence", async () => {
    const { hypotheses, exit } = await recognise(silence(3), 8000);
    expect(hypotheses).toEqual([]);
    expect(exit.ok).toBe(true);
  });

  it("says how to build the helper when it is missing", async () => {
    const { exit } = await recognise(silence(0.1), 8000, "/nonexistent/zub-recognizer");
    expect(exit).toEqual({ ok: false, reason: "The speech recogniser is not built; run `make speech-build` to build it" });
  });
});
