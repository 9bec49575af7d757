// A speech stream that ends without a stop: the service closes it, sends an error text, fails
// with an exception, or refuses the connection. The page hears it as written, the call is
// over (stop_call has nothing to stop), the microphone is let go, and a new call with a fresh
// session works at once.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startCallRig, type CallRig } from "../rig/call-rig.ts";
import type { CallLogEntry } from "../rig/page.ts";
import { saveScreenshot } from "../rig/app-rig.ts";

let call: CallRig;

beforeAll(async () => {
  call = await startCallRig();
}, 90_000);

afterAll(async () => {
  await call?.close();
});

// The error text the service's switch sends, as the page must receive it, whole.
const serviceErrorText = "Internal error: the speech service failed (test switch test-error-after)";

const cases: {
  name: string;
  faults: Record<string, string>;
  // Event types from `connecting` on, transcripts aside; "error" entries also carry the message.
  events: (string | { type: "error"; message: string | RegExp })[];
}[] = [
  { name: "the service closes the stream", faults: { "test-close-after": "1" }, events: ["connecting", "connected", "stopped"] },
  {
    name: "the service sends an error text",
    faults: { "test-error-after": "1" },
    events: ["connecting", "connected", { type: "error", message: serviceErrorText }, "stopped"],
  },
  // The exception travels as an event-stream message without a transcript: no event, then the close.
  { name: "the service fails with an exception and closes", faults: { "test-exception-after": "1" }, events: ["connecting", "connected", "stopped"] },
  // A connection that never opens reports only the error.
  { name: "the service refuses the connection", faults: { "test-refuse": "503" }, events: ["connecting", { type: "error", message: /^HTTP error: 503\b/ }] },
];

describe("a stream that ends by itself", () => {
  it.each(cases)("$name: the page hears it, the call is over and a new one starts", async ({ name, faults, events }) => {
    const from = call.log.entries.length;
    const websocketUrl = await call.newStreamingUrl(faults);
    const started = await call.log.invoke("start_call", { websocketUrl, deviceId: null });
    expect(started.ok).toBe(true);

    const last = events.at(-1)!;
    await call.log.waitForEvent(typeof last === "string" ? (last as "stopped") : last.type, { from });
    // The engine lets go of the microphone when it clears the call, so after this the slot is empty.
    await call.pulse.microphoneReleased();
    expect(await call.log.invoke("stop_call")).toMatchObject({ ok: false, error: "Recording not started" });
    expect(callEvents(call.log.entries.slice(from))).toEqual(
      events.map((event) =>
        typeof event === "string" || typeof event.message === "string"
          ? event
          : { type: "error", message: expect.stringMatching(event.message) },
      ),
    );

    // The streaming URL's query is the permission to connect: it shows in no event and no log line.
    const secrets = [...new URL(websocketUrl).searchParams.values()].filter((value) => value.length >= 16);
    expect(secrets.length).toBeGreaterThan(0);
    const logged = call.app.driver.output.all + JSON.stringify(call.log.entries);
    for (const secret of secrets) expect(logged).not.toContain(secret);

    // What the UI does after a drop: a fresh session and a new start_call.
    const again = call.log.entries.length;
    const restarted = await call.log.invoke("start_call", { websocketUrl: await call.newStreamingUrl(), deviceId: null });
    expect(restarted.ok).toBe(true);
    await call.log.waitForEvent("connected", { from: again });
    await call.pulse.microphoneOpened();
    await saveScreenshot(call.app.session, `dropped-stream-${name.replace(/\W+/g, "-")}-then-new-call`);
    const stopped = await call.log.invoke("stop_call");
    expect(stopped.ok).toBe(true);
    await call.log.waitForEvent("stopped", { from: again });
    await call.pulse.microphoneReleased();
  });
});

function callEvents(entries: CallLogEntry[]): unknown[] {
  return entries.flatMap((entry) => {
    if (entry.kind !== "event" || entry.payload.type === "transcript") return [];
    return [entry.payload.type === "error" ? entry.payload : entry.payload.type];
  });
}
