// The host events the app's page receives during a stretch of a call, as the page receives
// them: a listener in the page's world sees every event the bridge posts (name and JSON text)
// and notes when it came. Written out as a stretch file the floor window replays (see
// bare-window/replay-window.c) with the same timing.

import { writeFileSync } from "node:fs";
import type { WebDriverSession } from "../rig/webdriver-client.ts";

export interface RecordedStretch {
  durationMs: number;
  /** [ms from the stretch's start, event name, payload JSON text] */
  events: [number, string, string][];
}

/** Starts noting the bridge's events in the page, forgetting any noted before. */
export async function startRecordingEvents(session: WebDriverSession): Promise<void> {
  await session.execute(
    `if (!window.__benchEvents) {
       const recording = { on: false, startedAt: 0, list: [] };
       window.__benchEvents = recording;
       window.addEventListener("message", (message) => {
         const data = message.data;
         if (!recording.on || message.source !== window || !data || data.channel !== "zub-bridge" || data.kind !== "event") return;
         recording.list.push([performance.now() - recording.startedAt, String(data.event), String(data.payload)]);
       });
     }
     Object.assign(window.__benchEvents, { on: true, startedAt: performance.now(), list: [] });`,
  );
}

/** Stops noting and hands over what the page received since the start. */
export async function stopRecordingEvents(session: WebDriverSession): Promise<RecordedStretch> {
  return session.execute<RecordedStretch>(
    `const recording = window.__benchEvents;
     recording.on = false;
     return { durationMs: performance.now() - recording.startedAt, events: recording.list };`,
  );
}

/** The stretch as the replay window reads it: tab-separated, one event a line. */
export function stretchFileText(stretch: RecordedStretch): string {
  // The core's JSON has no raw tabs or line breaks; should one slip in, the same value is
  // written again in its one-line form.
  const oneLine = (payload: string) => (/[\t\r\n]/.test(payload) ? JSON.stringify(JSON.parse(payload)) : payload);
  const lines = stretch.events.map(([at, event, payload]) => `${at.toFixed(1)}\t${event}\t${oneLine(payload)}`);
  return [`duration\t${stretch.durationMs.toFixed(0)}`, ...lines].join("\n") + "\n";
}

export function writeStretchFile(path: string, stretch: RecordedStretch): string {
  writeFileSync(path, stretchFileText(stretch));
  return path;
}

/** How many events of each kind ("call-event:transcript", …) a stretch holds, for the report. */
export function eventKinds(stretch: RecordedStretch): Record<string, number> {
  const kinds: Record<string, number> = {};
  for (const [, event, payload] of stretch.events) {
    let type = "";
    try {
      const parsed = JSON.parse(payload) as { type?: unknown };
      if (typeof parsed?.type === "string") type = `:${parsed.type}`;
    } catch {
      // counted under the event's name alone
    }
    kinds[event + type] = (kinds[event + type] ?? 0) + 1;
  }
  return kinds;
}
