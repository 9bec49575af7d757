// Request throughput of a simple authenticated endpoint (GET /api/user/settings: token check,
// one SQLite read, JSON out) over loopback with keep-alive connections. Prints figures only.
//   npx tsx bench/throughput.ts [seconds=5] [connections=32]
import { spawn } from "node:child_process";
import { once } from "node:events";
import { Agent, request } from "node:http";
import { loadavg } from "node:os";
import { fileURLToPath } from "node:url";

const seconds = Number(process.argv[2] ?? 5);
const connections = Number(process.argv[3] ?? 32);

// The service runs in its own process, as in use, so the load client does not share its thread.
const bin = fileURLToPath(new URL("../bin/localservice", import.meta.url));
// Its request log goes to /dev/null, as a terminal would only slow it down.
const child = spawn(bin, ["--data-dir", ":memory:", "--port", "0"], { stdio: ["ignore", "pipe", "ignore"] });
let output = "";
while (!/listening on http:\/\/127\.0\.0\.1:(\d+)/.test(output)) output += String((await once(child.stdout!, "data"))[0]);
const port = Number(/127\.0\.0\.1:(\d+)/.exec(output)![1]);
const signIn = await fetch(`http://127.0.0.1:${port}/desktop-auth`, {
  method: "POST",
  headers: { "Content-Type": "application/x-www-form-urlencoded" },
  body: new URLSearchParams({ name: "Bench", email: "bench@example.com" }),
});
const token = decodeURIComponent(/token=([^&]+)/.exec(await signIn.text())![1]);
const agent = new Agent({ keepAlive: true, maxSockets: connections });

function get(): Promise<number> {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const req = request(
      { host: "127.0.0.1", port, path: "/api/user/settings", agent, headers: { Authorization: `Bearer ${token}` } },
      (res) => {
        res.resume();
        res.on("end", () => (res.statusCode === 200 ? resolve(Number(process.hrtime.bigint() - started) / 1e6) : reject(new Error(`status ${res.statusCode}`))));
      },
    );
    req.on("error", reject);
    req.end();
  });
}

const latencies: number[] = [];
const deadline = Date.now() + seconds * 1000;
await Promise.all(
  Array.from({ length: connections }, async () => {
    while (Date.now() < deadline) latencies.push(await get());
  }),
);
latencies.sort((a, b) => a - b);
const pct = (p: number) => latencies[Math.min(latencies.length - 1, Math.floor((p / 100) * latencies.length))].toFixed(2);
console.log(`GET /api/user/settings, ${connections} keep-alive connections, ${seconds} s, load average ${loadavg()[0].toFixed(1)} (client and server share the machine)`);
console.log(`requests: ${latencies.length}  throughput: ${(latencies.length / seconds).toFixed(0)} req/s  latency ms p50 ${pct(50)} p99 ${pct(99)}`);
agent.destroy();
child.kill("SIGTERM");
