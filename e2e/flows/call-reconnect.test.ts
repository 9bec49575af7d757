// Words said while the speech stream is failing are not lost. The service stops answering
// (its stall switch: it reads the audio and drops it), a sentence is said, the connection then
// goes; after Reconnect the app sends the audio the old stream never confirmed into the new
// one, so the sentence shows in the transcript, once, and is saved once with End Call.

import { afterAll, beforeAll, expect, it } from "vitest";
import { saveScreenshot } from "../rig/app-rig.ts";
import { coverage, inPage, isTranscript, newestSavedCall, sayAndSee, startScreenCall } from "../rig/call-screen.ts";
import { faultNextScreenStream, routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { waitUntil } from "../rig/page.ts";

const unanswered = "our budget is approved for this year";
const afterwards = "can you send the contract to our legal team";

let call: CallRig;

beforeAll(async () => {
  call = await startCallRig();
  await routeScreenStreamsThroughTap(call);
}, 90_000);

afterAll(async () => {
  await call?.close();
});

// How often the word is in the text, as a whole word.
const occurrences = (word: string, text: string) => (text.toLowerCase().match(new RegExp(`\\b${word}\\b`, "g")) ?? []).length;

it("keeps a sentence said while the stream was failing, once", async () => {
  const session = call.app.session;
  await faultNextScreenStream(call, { "test-stall-after": "0" });
  await startScreenCall(call, "Agree on next steps");

  // The service hears the sentence's audio and answers nothing.
  const from = call.log.entries.length;
  const tapFrom = call.tap.messages.length;
  await call.voice.say(unanswered);
  await call.tap.waitFor((message) => message.kind === "audio" && message.peak > 1000, "the sentence's audio on the stream", { from: tapFrom });
  expect(call.tap.messages.slice(tapFrom).some((message) => message.kind === "result" && message.isFinal)).toBe(false);

  call.tap.dropConnections();
  await call.log.waitForEvent("stopped", { from });
  await waitUntil(session, inPage('[data-testid="connection-lost"]'), "the connection-lost panel");
  expect(call.log.entries.slice(from).filter(isTranscript).some((entry) => entry.payload.segment.is_final)).toBe(false);

  const again = call.log.entries.length;
  await session.click('//button[contains(., "Reconnect Transcription")]');
  await call.log.waitForEvent("connected", { from: again });
  await call.app.driver.output.waitFor(/Replaying \d+\.\d+s of audio the dropped stream did not confirm/, 10_000, "the replay");
  await call.log.waitFor(
    (entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(unanswered, entry.payload.segment.text) >= 0.8,
    "the unanswered sentence's final words from the new stream",
    { from: again },
  );
  await sayAndSee(call, afterwards);
  await saveScreenshot(session, "call-reconnect-replayed");

  const transcript = await session.execute<string>(`return ${inPage('[data-testid="transcript-panel"]')}.innerText;`);
  expect(coverage(unanswered, transcript)).toBeGreaterThanOrEqual(0.8);
  expect(occurrences("budget", transcript), transcript).toBe(1);
  expect(occurrences("contract", transcript), transcript).toBe(1);

  await session.click('//header//button[contains(., "End Call")]');
  await waitUntil(session, `/^\\/call\\/[^/]+$/.test(location.pathname)`, "the saved call's page", 60_000);
  const saved = (await newestSavedCall(call.service.url, call.token))!;
  const text = saved.transcript.map((line) => line.text).join(" ");
  expect(occurrences("budget", text), text).toBe(1);
  expect(occurrences("contract", text), text).toBe(1);
  // The replayed sentence keeps the time it was said: before the one said after the reconnect.
  const budgetAt = saved.transcript.find((line) => /\bbudget\b/i.test(line.text))!.timestamp;
  const contractAt = saved.transcript.find((line) => /\bcontract\b/i.test(line.text))!.timestamp;
  expect(budgetAt).toBeLessThan(contractAt);
}, 180_000);
