// A practice call through the whole program, against the local voice model: from the practice
// dashboard the user starts the recommended scenario, hears the buyer greet first, answers with
// two sentences, sees both sides in the transcript and live coaching, ends the session, lands
// on its scored page, and finds it in the dashboard's history and statistics.

import { spawn, type ChildProcess } from "node:child_process";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot, type Rig } from "../rig/app-rig.ts";
import { pageText, waitUntil } from "../rig/page.ts";
import type { PulseAudio } from "../rig/pulse-audio.ts";
import type { Voice } from "../rig/speech.ts";
import { startVoiceRig, type VoiceRig } from "../rig/voice-rig.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";

// Peak sample (of 32767) above which the recorded output counts as speech rather than silence.
const VOICED_PEAK = 1000;
const trainingLink = `//nav[@aria-label="Main"]//a[@href="/training"]`;
const answers = ["what is your budget for this project", "our product saves your team ten hours every week"];

let rig: VoiceRig;
let pulse: PulseAudio;
let voice: Voice;
let app: Rig;
let sessionsBefore = 0;

beforeAll(async () => {
  rig = await startVoiceRig();
  ({ pulse, voice, app } = rig);
}, 90_000);

afterAll(async () => {
  await rig?.close();
});

// Records the speaker sink's monitor until stopped, then gives the loudest sample.
function recordOutput(): { stop(): Promise<number> } {
  const recorder: ChildProcess = spawn("parec", ["--device=speaker.monitor", "--format=s16le", "--rate=16000", "--channels=1"], {
    env: { ...process.env, ...pulse.clientEnv },
    stdio: ["ignore", "pipe", "ignore"],
  });
  let peak = 0;
  recorder.stdout!.on("data", (chunk: Buffer) => {
    for (let i = 0; i + 1 < chunk.length; i += 2) peak = Math.max(peak, Math.abs(chunk.readInt16LE(i)));
  });
  return {
    async stop() {
      const exited = new Promise((resolve) => recorder.once("exit", resolve));
      recorder.kill();
      await exited;
      return peak;
    },
  };
}

const statValue = (label: string) =>
  app.session.execute<number>(
    `const term = [...document.querySelectorAll("dt")].find((dt) => dt.textContent === arguments[0]);
     return term ? Number(term.previousElementSibling.textContent) : NaN;`,
    [label],
  );
// The driver gives one script at most 30 s, so longer waits look again in slices.
async function waitLong(expression: string, what: string, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const left = deadline - Date.now();
    try {
      await waitUntil(app.session, expression, what, Math.max(1000, Math.min(20_000, left)));
      return;
    } catch (error) {
      if (Date.now() >= deadline) throw new Error(`${String(error)}\nThe page shows:\n${await pageText(app.session)}`);
    }
  }
}
const segments = (count: number) => `document.body.innerText.includes("${count} segments")`;

async function withLook(session: WebDriverSession, theme: "light" | "dark", language: "en" | "es", ready: string): Promise<void> {
  await session.execute(`localStorage.setItem("zub_theme", arguments[0]); localStorage.setItem("zub_app_language", arguments[1]);`, [theme, language]);
  await session.refresh();
  await waitUntil(session, `document.documentElement.classList.contains("dark") === ${theme === "dark"} && ${ready}`, `the ${theme} ${language} page`);
}

// A spoken exchange with the voice model takes a while; none of these waits is a speed goal.
describe("a practice call", { timeout: 180_000 }, () => {
  it("opens the practice dashboard with the seeded history and statistics", async () => {
    await app.session.click(trainingLink);
    await waitUntil(app.session, `document.body.innerText.includes("Recent Sessions") && document.querySelector("dt")`, "the dashboard");
    sessionsBefore = await statValue("Sessions");
    expect(sessionsBefore).toBeGreaterThan(0);
    expect(await pageText(app.session)).not.toMatch(/NaN|Infinity/);
    await saveScreenshot(app.session, "practice-dashboard-light");
    await withLook(app.session, "dark", "es", `document.body.innerText.includes("Sesiones Recientes")`);
    await saveScreenshot(app.session, "practice-dashboard-dark-es");
    await withLook(app.session, "light", "en", `document.body.innerText.includes("Recent Sessions")`);
  });

  it("starts the recommended scenario and hears the buyer greet first", async () => {
    const recommended = `//button[contains(., "Try recommended")]`;
    const hasRecommendation = await app.session.execute<boolean>(
      `return Boolean(document.evaluate(arguments[0], document, null, 9, null).singleNodeValue);`,
      [recommended],
    );
    await app.session.click(hasRecommendation ? recommended : `//button[contains(., "Start Practice Call")]`);
    await waitUntil(
      app.session,
      `location.search.includes("mode=training") && document.querySelector('[data-testid="preparation-view"] [data-testid="training-badge"]')`,
      "the practice call's preparation",
    );
    await saveScreenshot(app.session, "practice-call-preparation");

    const output = recordOutput();
    await app.session.click(`//button[contains(., "Start Recording")]`);
    await waitUntil(app.session, `document.body.innerText.includes("Training Mode:")`, "the practice call", 20_000);
    await app.session.click(`//button[contains(., "segments")]`);
    await waitLong(segments(1), "the buyer's greeting", 30_000);
    // Let the greeting finish playing before judging what was heard.
    await new Promise((resolve) => setTimeout(resolve, 4000));
    expect(await output.stop()).toBeGreaterThan(VOICED_PEAK);
    await pulse.microphoneOpened();
  });

  it("transcribes both sides and coaches the user", async () => {
    await voice.say(answers[0]);
    await waitLong(segments(3), "the first answer and the buyer's reply", 60_000);
    await voice.say(answers[1]);
    await waitLong(segments(5), "the second answer and the buyer's reply", 60_000);
    const transcript = await app.session.execute<string>(`return document.querySelector('[data-testid="transcript-panel"]').innerText;`);
    const lines = transcript.split("\n").filter((line) => line.includes(": "));
    expect(lines.filter((line) => line.startsWith("You: "))).toHaveLength(2);
    expect(lines.filter((line) => !line.startsWith("You: "))).toHaveLength(3);
    // The coaching card replaces its opening words once the first coaching answer is in.
    await waitLong(`!document.querySelector('[data-testid="coaching-card"]').innerText.includes("You've got this!")`, "live coaching", 45_000);
    await saveScreenshot(app.session, "practice-call-in-call");
  });

  it("ends on the scored session, then lists it on the dashboard", async () => {
    await app.session.click(`//button[contains(., "End Call")]`);
    await waitLong(`location.pathname.startsWith("/training/") && document.body.innerText.includes("Session Summary")`, "the scored session", 60_000);
    await pulse.microphoneReleased();
    const id = await app.session.execute<string>(`return location.pathname.split("/").pop();`);
    await saveScreenshot(app.session, "practice-session-light");
    await withLook(app.session, "dark", "en", `document.body.innerText.includes("Session Summary")`);
    await saveScreenshot(app.session, "practice-session-dark");
    await withLook(app.session, "light", "en", `document.body.innerText.includes("Session Summary")`);

    await app.session.click(trainingLink);
    await waitUntil(app.session, `document.querySelector('a[href="/training/${id}"]')`, "the new session in the history", 15_000);
    expect(await statValue("Sessions")).toBe(sessionsBefore + 1);
  });
});
