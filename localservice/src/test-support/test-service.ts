// Starts a throw-away local service on a free loopback port and signs users in through the
// real browser page, the way the app's users do.
import { startService, type RunningService, type ServiceOptions } from "../server.js";

export interface SignedInUser {
  token: string;
  user: { id: string; name: string; email: string; hasProductContext: boolean };
  deepLink: string;
  api: (method: string, path: string, body?: unknown, headers?: Record<string, string>) => Promise<ApiResponse>;
}

export interface ApiResponse {
  status: number;
  body: any;
  headers: Headers;
}

export interface TestService {
  service: RunningService;
  base: string;
  signIn(name?: string, email?: string): Promise<SignedInUser>;
  request(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<ApiResponse>;
  close(): Promise<void>;
}

let counter = 0;

export async function startTestService(options: Partial<ServiceOptions> = {}): Promise<TestService> {
  const service = await startService({ dataDir: ":memory:", port: 0, ...options });
  const base = service.origin;

  const request = async (method: string, path: string, body?: unknown, headers: Record<string, string> = {}) => {
    const res = await fetch(base + path, {
      method,
      headers: { "Content-Type": "application/json", ...headers },
      body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
    });
    const text = await res.text();
    let parsed: unknown = text;
    try {
      parsed = text ? JSON.parse(text) : undefined;
    } catch {
      // not JSON: keep the text
    }
    return { status: res.status, body: parsed, headers: res.headers };
  };

  return {
    service,
    base,
    request,
    async signIn(name = "Ana Maria Lopez", email = `user${++counter}-${Date.now()}@example.com`) {
      const res = await fetch(`${base}/desktop-auth`, {
        method: "POST",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: new URLSearchParams({ name, email }),
      });
      const page = await res.text();
      if (res.status !== 200) throw new Error(`sign-in failed with ${res.status}: ${page}`);
      const deepLink = readDeepLink(page);
      const url = new URL(deepLink);
      const token = url.searchParams.get("token")!;
      const user = JSON.parse(decodeURIComponent(url.searchParams.get("user")!));
      return {
        token,
        user,
        deepLink,
        api: (method, path, body, headers = {}) => request(method, path, body, { Authorization: `Bearer ${token}`, ...headers }),
      };
    },
    close: () => service.close(),
  };
}

/** The zub:// link of a finished browser flow's button. */
export function readDeepLink(page: string): string {
  const match = /id="deep-link" href="([^"]*)"/.exec(page);
  if (!match) throw new Error(`no deep link in page: ${page.slice(0, 400)}`);
  return match[1].replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
}

/**
 * Sends one request written out by hand (so Host, Origin and the request line can be anything
 * a hostile client sends) and reads the answer until the server closes the connection.
 */
export async function rawHttp(port: number, request: string): Promise<{ status: number; head: string; body: string }> {
  const { connect } = await import("node:net");
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => socket.end(request));
    let answer = "";
    socket.setEncoding("utf8");
    socket.on("data", (chunk: string) => (answer += chunk));
    socket.on("error", reject);
    socket.on("close", () => {
      const [head, ...rest] = answer.split("\r\n\r\n");
      resolve({ status: Number(/^HTTP\/1\.[01] (\d{3})/.exec(head)?.[1] ?? 0), head, body: rest.join("\r\n\r\n") });
    });
  });
}

/**
 * A request whose headers go out at once and whose body follows only when asked, so a test
 * can change the record in between, as a second window of the app would.
 */
export async function requestWithLateBody(base: string, method: string, path: string, token: string) {
  const { request } = await import("node:http");
  const url = new URL(path, base);
  let send!: (body: unknown) => Promise<{ status: number; body: any }>;
  const started = new Promise<void>((ready) => {
    // The server sends "100 Continue" just before it hands the request to its route, which reads
    // the record before it waits for the body: once it arrives the first read has happened.
    const req = request({
      method,
      host: url.hostname,
      port: url.port,
      path: url.pathname,
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Transfer-Encoding": "chunked", Expect: "100-continue" },
    });
    const answered = new Promise<{ status: number; body: any }>((resolve, reject) => {
      req.on("response", (res) => {
        let text = "";
        res.setEncoding("utf8");
        res.on("data", (chunk: string) => (text += chunk));
        res.on("end", () => resolve({ status: res.statusCode ?? 0, body: text ? JSON.parse(text) : undefined }));
      });
      req.on("error", reject);
    });
    send = async (body) => {
      req.end(JSON.stringify(body));
      return answered;
    };
    req.on("continue", () => ready());
    req.flushHeaders();
  });
  await started;
  return { send };
}
