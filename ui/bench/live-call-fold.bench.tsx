// A two-hour live call folded at speech pace: 3,000 utterances, each growing through ten
// partial versions before its final one (33,000 events, one every ~218 ms of call time).
// Prints the controller's time per event over the whole call, then the time per event of
// folding and drawing the in-call view at the end of the call, when the transcript is longest.
// Run it with NODE_ENV=production (make ui-bench does) to measure the React the app ships.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { I18nextProvider } from "react-i18next";
import { useSyncExternalStore } from "react";
import { i18n } from "../i18n/i18n";
import type { CallCommands, CallEvent } from "../shell/call-commands";
import type { CallController } from "../shell/call-controller";
import { InCallView } from "../live_call/InCallView";
import type { CallServiceApi } from "../live_call/call-service-api";
import { LiveCallController, type Scheduler } from "../live_call/live-call-controller";

const UTTERANCES = 3_000;
const PARTIALS_PER_UTTERANCE = 10;
const CALL_MS = 2 * 60 * 60 * 1000;
const STEP_MS = CALL_MS / (UTTERANCES * (PARTIALS_PER_UTTERANCE + 1));
const END_SAMPLE = 330; // events drawn at the end of the call (30 utterances)

// Virtual time: timers run when the call's clock passes them, with no waiting.
function virtualScheduler() {
  let now = 0;
  let nextId = 1;
  const timers = new Map<number, { at: number; every?: number; callback: () => void }>();
  const scheduler: Scheduler = {
    setTimeout: (callback, ms) => (timers.set(nextId, { at: now + ms, callback }), nextId++) as never,
    setInterval: (callback, ms) => (timers.set(nextId, { at: now + ms, every: ms, callback }), nextId++) as never,
    clearTimeout: (id) => void timers.delete(id as never),
    clearInterval: (id) => void timers.delete(id as never),
  };
  const advance = (ms: number) => {
    const until = now + ms;
    for (;;) {
      const due = [...timers.entries()].filter(([, timer]) => timer.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      const [id, timer] = due;
      now = timer.at;
      if (timer.every) timer.at += timer.every;
      else timers.delete(id);
      timer.callback();
    }
    now = until;
  };
  return { scheduler, advance, now: () => now };
}

const words = ["we", "need", "a", "plan", "for", "the", "rollout", "next", "quarter", "with", "budget", "approval"];
const utteranceText = (index: number, length: number) =>
  Array.from({ length }, (_, word) => words[(index + word) % words.length]).join(" ");

function* callEvents(from: number, to: number): Generator<CallEvent> {
  for (let utterance = from; utterance < to; utterance++) {
    const speaker = utterance % 3 === 0 ? "spk_1" : "spk_0";
    for (let version = 1; version <= PARTIALS_PER_UTTERANCE + 1; version++) {
      const isFinal = version > PARTIALS_PER_UTTERANCE;
      yield {
        type: "transcript",
        segment: { id: `core_${utterance}`, text: utteranceText(utterance, version + 2), speaker, is_final: isFinal, confidence: 0.9, start_time: utterance * 2.4, end_time: utterance * 2.4 + 2 },
      };
    }
  }
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

function report(name: string, samples: number[]) {
  const sorted = [...samples].sort((a, b) => a - b);
  const fmt = (ms: number) => `${(ms * 1000).toFixed(1)} µs`;
  console.info(`${name}: ${samples.length} events, median ${fmt(percentile(sorted, 50))}, p99 ${fmt(percentile(sorted, 99))}, max ${fmt(sorted.at(-1)!)}`);
}

const ignoreDismiss = () => undefined;

function Harness({ controller }: { controller: CallController }) {
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  return (
    <InCallView
      state={state}
      controller={controller}
      languageInUse="en-US"
      alerts={[]}
      onDismissAlert={ignoreDismiss}
      brief={null}
    />
  );
}

it("folds a two-hour call", async () => {
  const time = virtualScheduler();
  let deliver: (event: CallEvent) => void = () => undefined;
  const commands: CallCommands = {
    startCall: async () => ({ id: "core", started_at: new Date(0).toISOString() }),
    stopCall: async () => ({ duration_secs: CALL_MS / 1000 }),
    pauseCall: async () => undefined,
    resumeCall: async () => undefined,
    getAudioDevices: async () => [],
    onCallEvent: (handler) => {
      deliver = handler;
      return () => undefined;
    },
  };
  const answered = async () => ({});
  const api: CallServiceApi = {
    requestSession: async () => ({ websocketUrl: "wss://bench", provider: "bench", languageCode: "en-US" }),
    createCall: async () => ({ call: { id: "call" } }),
    updateCall: answered,
    analyzeCall: async () => ({ summary: {} }),
    requestCoaching: async () => ({ coaching: { message: "Keep going", achievedGoals: [0] } }),
    requestInsight: async () => ({ insight: null }),
    identifySpeakers: async () => ({ result: { mappings: [{ speakerId: "spk_0", role: "seller" }, { speakerId: "spk_1", role: "buyer" }] } }),
    saveOnExit: () => undefined,
  };
  const controller = new LiveCallController({ commands, api, scheduler: time.scheduler, clock: { now: () => time.now(), monotonic: () => time.now() } });
  controller.addGoal("Agree on next steps");
  await controller.startRecording();
  console.log = () => undefined; // the controller's diagnostics would swamp the figures

  const fold: number[] = [];
  for (const event of callEvents(0, UTTERANCES - END_SAMPLE / (PARTIALS_PER_UTTERANCE + 1))) {
    time.advance(STEP_MS);
    const started = performance.now();
    deliver(event);
    fold.push(performance.now() - started);
  }
  report("controller fold per event over the call", fold);

  await i18n.changeLanguage("en");
  const root = createRoot(document.body.appendChild(document.createElement("div")));
  flushSync(() =>
    root.render(
      <I18nextProvider i18n={i18n}>
        <Harness controller={controller} />
      </I18nextProvider>,
    ),
  );
  const drawn: number[] = [];
  for (const event of callEvents(UTTERANCES - END_SAMPLE / (PARTIALS_PER_UTTERANCE + 1), UTTERANCES)) {
    const started = performance.now();
    flushSync(() => {
      time.advance(STEP_MS);
      deliver(event);
    });
    drawn.push(performance.now() - started);
  }
  const state = controller.getState();
  report(`fold + in-call view drawn per event at the end (transcript of ${state.transcript.length})`, drawn);
  console.info(`call clock ${state.duration} s; talk share ${state.userTalkPercentage} %; speakers ${state.speakers.join(", ")}`);
  root.unmount();
  controller.dispose();
});
