// Looking at the app's page from a flow: waiting for what the UI shows, and a log kept in the
// page of every `call-event` and of the commands the flow invoked, in the order they happened.

import type { WebDriverSession } from "./webdriver-client.ts";

// Resolves once `expression` (JavaScript, evaluated in the page) is truthy. It is looked at on
// every change of the document, so a flow waits exactly as long as the UI takes.
export async function waitUntil(session: WebDriverSession, expression: string, what: string, timeoutMs = 15_000): Promise<void> {
  const met = await session.executeAsync<boolean>(
    `const [timeoutMs, done] = arguments;
     const test = () => { try { return Boolean(${expression}); } catch { return false; } };
     if (test()) { done(true); return; }
     const observer = new MutationObserver(() => { if (test()) finish(true); });
     const timer = setTimeout(() => finish(test()), timeoutMs);
     function finish(result) { observer.disconnect(); clearTimeout(timer); done(result); }
     observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });`,
    [timeoutMs],
  );
  if (!met) throw new Error(`Timed out after ${timeoutMs} ms waiting for ${what} (${expression})`);
}

// Resolves once every animation and transition with an end has finished (page transitions,
// fade-ins, the theme's colour fade); endless ones, like drifting backgrounds, are left running.
// Looked at again a frame later, since one animation often starts the next.
export async function settle(session: WebDriverSession, timeoutMs = 10_000): Promise<void> {
  const settled = await session.executeAsync<boolean>(
    `const [timeoutMs, done] = arguments;
     const deadline = performance.now() + timeoutMs;
     const finite = () => document.getAnimations().filter((animation) =>
       animation.playState !== "finished" && animation.effect &&
       animation.effect.getComputedTiming().endTime !== Infinity);
     const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
     (async () => {
       for (;;) {
         await nextFrame();
         const running = finite();
         if (running.length === 0) return true;
         if (performance.now() > deadline) return false;
         const left = deadline - performance.now();
         await Promise.race([Promise.allSettled(running.map((animation) => animation.finished)),
                             new Promise((resolve) => setTimeout(resolve, left))]);
       }
     })().then(done, () => done(false));`,
    [timeoutMs],
  );
  if (!settled) throw new Error(`The page was still animating after ${timeoutMs} ms`);
}

/** Clicks an element that may still be settling (a list filling in above it): a click that
 * lands while it is covered or moving is tried again, as a user would click again. */
export async function clickOnceSettled(session: WebDriverSession, selector: string, tries = 5): Promise<void> {
  for (let attempt = 1; ; attempt += 1) {
    try {
      await session.click(selector);
      return;
    } catch (failure) {
      if (attempt >= tries || !/not interactable|stale element/i.test(String(failure))) throw failure;
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
  }
}

export const pageText = (session: WebDriverSession) => session.execute<string>("return document.body.innerText;");

// One line of the page's call log: an event as the page received it, or a command the flow
// invoked and how it settled. `at` is the page's clock (epoch ms).
export type CallLogEntry =
  | { kind: "event"; at: number; payload: CallEvent }
  | { kind: "invoked"; at: number; command: string }
  | { kind: "result"; at: number; command: string; ok: boolean; value?: unknown; error?: string };

export interface TranscriptSegment {
  id: string;
  text: string;
  speaker: string;
  is_final: boolean;
  confidence: number | null;
  start_time: number | null;
  end_time: number | null;
}

export type CallEvent =
  | { type: "connecting" | "connected" | "paused" | "resumed" | "stopped" }
  | { type: "error"; message: string }
  | { type: "transcript"; segment: TranscriptSegment };

// The log lives in the page from install() on; a reload of the page empties it. The Node copy
// holds every entry fetched so far; a long bench can ask the page to forget what Node already
// holds (forgetFetchedInPage), so the log does not grow the page it measures.
export class CallLog {
  readonly entries: CallLogEntry[] = [];

  private constructor(private readonly session: WebDriverSession) {}

  static async install(session: WebDriverSession): Promise<CallLog> {
    await session.execute(
      `if (window.__e2eCallLog) return;
       // entries[0] is entry number "base" of the whole log: those before it were handed to Node and forgotten.
       const log = { entries: [], base: 0, forgetFetched: false, wake: new Set() };
       log.add = (entry) => { log.entries.push(entry); for (const wake of [...log.wake]) wake(); };
       window.__e2eCallLog = log;
       window.__ZUB__.listen("call-event", (payload) => log.add({ kind: "event", at: Date.now(), payload }));`,
    );
    return new CallLog(session);
  }

  // Invokes a command from the page, noting when it was called and how it settled.
  async invoke(command: string, args?: unknown): Promise<Extract<CallLogEntry, { kind: "result" }>> {
    const invokedAt = await this.session.executeAsync<number>(
      `const [command, args, done] = arguments;
       const log = window.__e2eCallLog;
       log.add({ kind: "invoked", at: Date.now(), command });
       window.__ZUB__.invoke(command, args === null ? undefined : args).then(
         (value) => log.add({ kind: "result", at: Date.now(), command, ok: true, value }),
         (error) => log.add({ kind: "result", at: Date.now(), command, ok: false,
                               error: error instanceof Error ? error.message : String(error) }));
       done(log.base + log.entries.length - 1);`,
      [command, args === undefined ? null : args],
    );
    return this.waitFor(
      (entry): entry is Extract<CallLogEntry, { kind: "result" }> => entry.kind === "result" && entry.command === command,
      `${command} to settle`,
      { from: invokedAt },
    );
  }

  // The first entry from `from` on (default: the start) that matches, waiting for new ones.
  async waitFor<T extends CallLogEntry>(
    matches: (entry: CallLogEntry) => entry is T,
    what: string,
    options?: { from?: number; timeoutMs?: number },
  ): Promise<T>;
  async waitFor(matches: (entry: CallLogEntry) => boolean, what: string, options?: { from?: number; timeoutMs?: number }): Promise<CallLogEntry>;
  async waitFor(matches: (entry: CallLogEntry) => boolean, what: string, options: { from?: number; timeoutMs?: number } = {}): Promise<CallLogEntry> {
    const deadline = Date.now() + (options.timeoutMs ?? 20_000);
    for (let index = options.from ?? 0; ; ) {
      for (; index < this.entries.length; index++) {
        if (matches(this.entries[index])) return this.entries[index];
      }
      const left = deadline - Date.now();
      if (left <= 0) break;
      await this.fetchNew(Math.min(left, 10_000));
    }
    throw new Error(`Timed out waiting for ${what}; the page saw:\n${this.describe()}`);
  }

  waitForEvent<K extends CallEvent["type"]>(type: K, options?: { from?: number; timeoutMs?: number }) {
    return this.waitFor(
      (entry): entry is { kind: "event"; at: number; payload: Extract<CallEvent, { type: K }> } =>
        entry.kind === "event" && entry.payload.type === type,
      `a "${type}" call event`,
      options,
    );
  }

  // From now on the page keeps only the entries Node has not fetched yet. Only for a page with
  // one CallLog reading it: another reader would find the early entries gone.
  async forgetFetchedInPage(): Promise<void> {
    await this.session.execute(`window.__e2eCallLog.forgetFetched = true;`);
    await this.fetchNew();
  }

  // Brings the Node copy up to date, waiting up to `waitMs` for at least one new entry.
  async fetchNew(waitMs = 0): Promise<void> {
    const fresh = await this.session.executeAsync<CallLogEntry[] | string>(
      `const [seen, waitMs, done] = arguments;
       const log = window.__e2eCallLog;
       if (seen < log.base) { done("entries " + seen + " to " + log.base + " were forgotten by the page after another reader fetched them"); return; }
       const hand = () => {
         const fresh = log.entries.slice(seen - log.base);
         if (log.forgetFetched) { log.base += log.entries.length; log.entries = []; }
         done(fresh);
       };
       if (log.base + log.entries.length > seen || waitMs <= 0) { hand(); return; }
       const wake = () => { finish(); };
       const timer = setTimeout(finish, waitMs);
       log.wake.add(wake);
       function finish() { log.wake.delete(wake); clearTimeout(timer); hand(); }`,
      [this.entries.length, waitMs],
    );
    if (typeof fresh === "string") throw new Error(`The page's call log cannot be read from here: ${fresh}`);
    this.entries.push(...fresh);
  }

  get events(): CallEvent[] {
    return this.entries.flatMap((entry) => (entry.kind === "event" ? [entry.payload] : []));
  }

  indexOf(entry: CallLogEntry): number {
    return this.entries.indexOf(entry);
  }

  describe(): string {
    return this.entries
      .map((entry) =>
        entry.kind === "event"
          ? `  event ${JSON.stringify(entry.payload)}`
          : entry.kind === "invoked"
            ? `  invoked ${entry.command}`
            : `  ${entry.command} -> ${entry.ok ? JSON.stringify(entry.value) : `rejected "${entry.error}"`}`,
      )
      .join("\n");
  }
}
