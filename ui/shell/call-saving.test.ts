import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { JournalCommands } from "./call-journal";
import { CallSaving, JOURNAL_NOTE_DELAY_MS, SingleFlight, keepaliveBody, withDeadline } from "./call-saving";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("withDeadline", () => {
  it.each([
    ["answers in time", (resolve: (v: string) => void) => setTimeout(() => resolve("saved"), 999), { value: "saved" }],
    ["fails in time", (_: unknown, reject: (e: Error) => void) => setTimeout(() => reject(new Error("503")), 10), { error: "503" }],
    ["never answers", () => undefined, { error: "took too long" }],
  ] as const)("passes on work that %s, or gives up at the deadline", async (_, run, outcome) => {
    const work = new Promise<string>((resolve, reject) => void run(resolve, reject));
    const settled = withDeadline(work, 1_000, "took too long").then(
      (value) => ({ value }),
      (error: Error) => ({ error: error.message }),
    );
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await settled).toEqual(outcome);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("SingleFlight", () => {
  it("runs one operation at a time: requests while it runs join it, a later one runs anew", async () => {
    const flight = new SingleFlight();
    let runs = 0;
    const operation = () => new Promise<void>((resolve) => setTimeout(() => (runs++, resolve()), 100));
    const first = flight.run(operation);
    const second = flight.run(operation);
    expect(second).toBe(first);
    expect(flight.running).toBe(true);
    await vi.advanceTimersByTimeAsync(100);
    await first;
    expect(flight.running).toBe(false);
    const third = flight.run(operation);
    await vi.advanceTimersByTimeAsync(100);
    await third;
    expect(runs).toBe(2);
  });
});

describe("keepaliveBody", () => {
  const line = (index: number) => ({ id: `l${index}`, text: "x".repeat(200), speaker: "spk_0", isFinal: true, confidence: 1, timestamp: index });
  it.each([
    ["a short call goes whole", 10, true],
    ["a call over the keepalive limit goes without its transcript", 400, false],
  ])("%s", (_, lines, whole) => {
    const body = { status: "COMPLETED", duration: 60, transcript: Array.from({ length: lines }, (_, index) => line(index)), goals: [] };
    const sent = keepaliveBody(body);
    expect(sent.transcript !== undefined).toBe(whole);
    expect(sent).toMatchObject({ status: "COMPLETED", duration: 60, goals: [] });
    expect(new TextEncoder().encode(JSON.stringify(sent)).length).toBeLessThanOrEqual(64 * 1024);
  });
});

describe("CallSaving", () => {
  function saving() {
    const log: string[] = [];
    const journal: JournalCommands = {
      note: async (account, key, kind, note) => void log.push(`note ${account} ${key} ${kind} ${JSON.stringify(note)}`),
      list: async () => [],
      read: async () => {
        throw new Error("unused");
      },
      markSaved: async (account, key) => void log.push(`saved ${account} ${key}`),
    };
    const subject = new CallSaving<{ transcript: string[] }>({
      kind: "call",
      journal,
      account: () => "user-1",
      hold: async (held) => void log.push(`hold ${held}`),
    });
    return { subject, log };
  }

  // Each row: what happens after a call began and got its record; what the journal and the hold saw.
  it.each([
    ["a confirmed save drops the journal, then lets the restart go", (s: CallSaving<{ transcript: string[] }>) => s.save(async () => "ok", 1_000, "slow"), ["hold true", "saved user-1 call-1", "hold false"]],
    ["a failed save keeps the journal and the hold", (s: CallSaving<{ transcript: string[] }>) => s.save(async () => Promise.reject(new Error("503")), 1_000, "slow").catch(() => undefined), ["hold true"]],
    ["a save that hangs gives up and keeps both", (s: CallSaving<{ transcript: string[] }>) => s.save(() => new Promise(() => undefined), 1_000, "slow").catch(() => undefined), ["hold true"]],
    ["letting an unsaved call go keeps its journal, lets the restart go", (s: CallSaving<{ transcript: string[] }>) => (s.keep({ callId: "call-1", body: { transcript: ["a"] }, openWhenSaved: false }), s.discard(), Promise.resolve()), ["hold true", "hold false"]],
    ["a retry that the server confirms drops the journal", async (s: CallSaving<{ transcript: string[] }>) => {
      s.keep({ callId: "call-1", body: { transcript: ["a"] }, openWhenSaved: false });
      const sent = await s.retry(async (pending) => pending.body, 1_000, "slow");
      expect(sent?.body).toEqual({ transcript: ["a"] });
      expect(s.pending).toBeNull();
    }, ["hold true", "saved user-1 call-1", "hold false"]],
  ])("%s", async (_, act, expected) => {
    const { subject, log } = saving();
    subject.begin();
    subject.journalAs("call-1");
    const done = act(subject);
    await vi.advanceTimersByTimeAsync(1_000);
    await done;
    expect(log).toEqual(expected);
  });

  it("lets the restart go when a save fails after the screen went away, keeping the journal", async () => {
    const { subject, log } = saving();
    subject.begin();
    subject.journalAs("call-1");
    const ending = subject.end.run(async () => {
      await subject.save(async () => Promise.reject(new Error("503")), 1_000, "slow").catch(() => {
        subject.keep({ callId: "call-1", body: { transcript: ["a"] }, openWhenSaved: true });
      });
    });
    subject.dispose();
    expect(log).toEqual(["hold true"]);
    await ending;
    await vi.advanceTimersByTimeAsync(0);
    expect(log).toEqual(["hold true", "hold false"]);
  });

  it("writes page-owned notes at most once a second, the last one winning, and none once the call is saved", async () => {
    const { subject, log } = saving();
    subject.begin();
    subject.note({ goals: ["before the record"] });
    subject.journalAs("call-1");
    subject.note({ goals: ["a"] });
    subject.note({ goals: ["a", "b"] });
    await vi.advanceTimersByTimeAsync(JOURNAL_NOTE_DELAY_MS);
    subject.note({ goals: ["a", "b", "c"] });
    await subject.save(async () => "ok", 1_000, "slow");
    await vi.advanceTimersByTimeAsync(JOURNAL_NOTE_DELAY_MS);
    expect(log.filter((line) => line.startsWith("note"))).toEqual(['note user-1 call-1 call {"goals":["a","b"]}']);
  });

  it("hands start_call the journal of live calls only, with the stream's offset", () => {
    const { subject } = saving();
    subject.begin();
    expect(subject.journalSpec(0, "en-US")).toBeUndefined();
    subject.journalAs("call-1");
    expect(subject.journalSpec(42.5, "es-US")).toEqual({ account: "user-1", key: "call-1", offsetSecs: 42.5, language: "es-US", kind: "call" });
  });
});
