// The local voice model for the core's tests and benchmarks: starts a throw-away service on a
// free loopback port, signs a user in, and talks over stdin/stdout in JSON lines.
//
//   stdout: {"ready":true,"origin":…,"token":…,"expiredToken":…}   once, at start
//           {"event":"session-ended"}                                 each time a session ends
//           {"event":"token","token":…}                               after "token"
//           {"event":"timings","timings":[…]}                         after "timings"
//   stdin:  "token"          issue another practice-session token
//           "end-sessions"   end every session (the model going away mid-session)
//           "freeze <ms>"    stop everything for that long, sending nothing (a model that
//                            vanishes without a goodbye)
//           "timings"        the stand-in's turn timings of every session so far
//   Closing stdin stops the service and exits.
import { createInterface } from "node:readline";
import { startTestService } from "../../test-support/test-service.js";
import type { TurnTiming } from "../realtime-session.js";

const t = await startTestService();
const user = await t.signIn();
const issue = async () => (await user.api("POST", "/api/training/session", { scenario: { type: "budget", difficulty: "medium" } })).body.ephemeralToken as string;
const realtime = t.service.context.realtime;
const timings: TurnTiming[] = [];
realtime.onSessionEnd = (session) => {
  timings.push(...session.timings);
  write({ event: "session-ended" });
};

function write(line: unknown): void {
  process.stdout.write(`${JSON.stringify(line)}\n`);
}

write({
  ready: true,
  origin: t.base,
  token: await issue(),
  expiredToken: t.service.context.realtimeTokens.issue(Date.now() - 120_000),
});

const input = createInterface({ input: process.stdin });
input.on("line", (line) => {
  const freeze = /^freeze (\d+)$/.exec(line.trim());
  if (freeze) {
    // Blocks the only thread: no packet of any kind leaves until it is over.
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, Number(freeze[1]));
    return;
  }
  void (async () => {
    switch (line.trim()) {
      case "token":
        write({ event: "token", token: await issue() });
        break;
      case "end-sessions":
        await realtime.close();
        break;
      case "timings":
        write({ event: "timings", timings: [...timings, ...[...realtime.sessions].flatMap((s) => s.timings)] });
        break;
    }
  })();
});
input.on("close", () => {
  void t.close().then(() => process.exit(0));
});
