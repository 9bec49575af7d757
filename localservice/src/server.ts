// The local service: one HTTP server on loopback for the Service API, the browser pages,
// the release endpoint and the streaming speech endpoint's WebSocket upgrades.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import type { Duplex } from "node:stream";
import { randomBytes } from "node:crypto";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { APP_ORIGIN, DATABASE_FILE_NAME, HOST, IN_MEMORY, MAX_BODY_BYTES } from "./config.js";
import { openDatabase } from "./store/database.js";
import { type AppContext, createStores } from "./app-context.js";
import { Router, type RequestContext, type RouteResult } from "./http/router.js";
import { HttpError, unauthorized } from "./http/http-error.js";
import { UploadCutOff, parseFormBody, parseJsonBody, readBody, tooLarge } from "./http/body.js";
import { applyCors } from "./http/cors.js";
import { bearerToken } from "./http/bearer-token.js";
import { isOwnFormPost, isOwnHost, ownHosts, ownOrigins } from "./http/request-origin.js";
import { createSpeechService, type SpeechService, type SpeechServiceOptions } from "./speech/speech-service.js";
import { createReleaseService } from "./releases/release-service.js";
import { allRoutes } from "./api/all-routes.js";

export interface ServiceOptions {
  /** Folder of the SQLite file and the release keys, or ":memory:" for a throw-away service. */
  dataDir: string;
  port: number;
  host?: string;
  /** Origins allowed besides the app's own (e.g. a UI dev server). */
  extraOrigins?: string[];
  log?: (line: string) => void;
  /** Replaces the speech stand-in (tests of the wiring). */
  createSpeech?: (options: SpeechServiceOptions) => SpeechService;
}

export interface RunningService {
  port: number;
  origin: string;
  context: AppContext;
  close(): Promise<void>;
}

export async function startService(options: ServiceOptions): Promise<RunningService> {
  const inMemory = options.dataDir === IN_MEMORY;
  if (!inMemory) mkdirSync(options.dataDir, { recursive: true });
  const db = openDatabase(inMemory ? IN_MEMORY : join(options.dataDir, DATABASE_FILE_NAME));
  const log = options.log ?? (() => {});
  const host = options.host ?? HOST;
  // A fresh secret per start: streaming URLs live for minutes, so none needs to outlive a restart.
  const speech = (options.createSpeech ?? createSpeechService)({ signingSecret: randomBytes(32).toString("hex") });
  const context: AppContext = {
    ...createStores(db),
    speech,
    releases: createReleaseService(db, inMemory ? null : options.dataDir),
  };
  const router = new Router();
  router.add(allRoutes(context));
  const allowedOrigins = new Set([APP_ORIGIN, ...(options.extraOrigins ?? [])]);

  let origin = "";
  // Filled in once the port is known; nothing is served before.
  let hosts: ReadonlySet<string> = new Set();
  let pageOrigins: ReadonlySet<string> = new Set();
  const server = createServer((req, res) => {
    void handle(req, res).catch((error: unknown) => {
      if (error instanceof UploadCutOff) {
        log(`${req.method} ${pathOf(req)}: upload cut off: ${error.message}`);
        res.destroy();
        return;
      }
      log(`Unexpected failure on ${req.method} ${pathOf(req)}: ${error instanceof Error ? error.stack : String(error)}`);
      if (!res.headersSent) sendJson(res, 500, { error: "The local service failed unexpectedly. Try again." });
      else res.destroy();
    });
  });

  async function handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const started = Date.now();
    // Paths only: queries can carry one-time states and test switches.
    res.on("finish", () => log(`${req.method} ${pathOf(req)} ${res.statusCode} ${Date.now() - started} ms`));
    if (!isOwnHost(req.headers, hosts)) {
      await drain(req);
      sendJson(res, 421, { error: MISDIRECTED });
      return;
    }
    applyCors(req, res, allowedOrigins);
    if (req.method === "OPTIONS") {
      res.writeHead(204).end();
      return;
    }
    const url = parseTarget(req.url ?? "/", origin);
    if (!url) {
      await drain(req);
      sendJson(res, 400, { error: "The request target is not a valid path. Check the URL." });
      return;
    }
    const match = router.match(req.method ?? "GET", url.pathname);
    if (!match) {
      const status = router.hasPath(url.pathname) ? 405 : 404;
      const error = status === 405 ? `${req.method} is not supported on ${url.pathname}.` : `No such endpoint: ${url.pathname}`;
      await drain(req);
      sendJson(res, status, { error });
      return;
    }
    let rawBody: Promise<Buffer> | undefined;
    const body = () => (rawBody ??= readBody(req, MAX_BODY_BYTES));
    const ctx: RequestContext = {
      req,
      res,
      url,
      params: match.params,
      query: Object.fromEntries(url.searchParams),
      body: async () => {
        const raw = await body();
        if (raw.length > 0 && !isJsonContentType(req.headers["content-type"])) {
          throw new HttpError(415, "Send the request body as JSON with Content-Type: application/json.");
        }
        return parseJsonBody(raw);
      },
      form: async () => parseFormBody(await body()),
      user: null,
      origin,
    };
    try {
      // A body declared larger than any endpoint takes is refused before a byte of it is read.
      if (Number(req.headers["content-length"] ?? "0") > MAX_BODY_BYTES) throw tooLarge(MAX_BODY_BYTES);
      if (match.route.ownPagesOnly && !isOwnFormPost(req.headers, pageOrigins)) {
        throw new HttpError(403, "This form can only be sent from the local service's own page. Start again from Zub.");
      }
      if (match.route.auth) ctx.user = authenticate(req, context);
      const result = await match.route.handler(ctx);
      send(res, result);
    } catch (error) {
      if (!(error instanceof HttpError)) throw error;
      if (res.headersSent) {
        res.destroy();
        return;
      }
      // Read what is left of a refused upload so the client sees the answer rather than a reset.
      if (error.status === 413) res.setHeader("Connection", "close");
      else await drain(req);
      sendJson(res, error.status, { error: error.message });
    }
  }

  server.on("upgrade", (req, socket, head) => {
    if (!isOwnHost(req.headers, hosts)) {
      refuseMisdirectedUpgrade(socket);
      return;
    }
    if (!speech.handleUpgrade(req, socket, head)) socket.destroy();
  });

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port, host, () => resolve());
  });
  const port = (server.address() as AddressInfo).port;
  origin = `http://${host}:${port}`;
  hosts = ownHosts(port);
  pageOrigins = ownOrigins(port);

  return {
    port,
    origin,
    context,
    async close() {
      await speech.close();
      await context.realtime.close();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      db.close();
    },
  };
}

const MISDIRECTED = "This service answers only under its own address (127.0.0.1 or localhost with its port).";

function refuseMisdirectedUpgrade(socket: Duplex): void {
  const body = JSON.stringify({ error: MISDIRECTED });
  socket.end(
    `HTTP/1.1 421 Misdirected Request\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`,
  );
}

function isJsonContentType(header: string | undefined): boolean {
  return (header ?? "").split(";")[0].trim().toLowerCase() === "application/json";
}

function authenticate(req: IncomingMessage, context: AppContext) {
  const token = bearerToken(req);
  if (!token) throw unauthorized("Not authenticated. Sign in to Zub to continue.");
  const user = context.users.byToken(token);
  if (!user) throw unauthorized("Your sign-in is no longer valid. Sign in to Zub again.");
  return user;
}

function send(res: ServerResponse, result: RouteResult): void {
  if ("handled" in result) return;
  if ("json" in result) return sendJson(res, result.status ?? 200, result.json);
  if ("html" in result) {
    res.writeHead(result.status ?? 200, {
      "Content-Type": "text/html; charset=utf-8",
      // Sign-in and consent pages must never be framed: a framing page could dress them up
      // and trick the user into clicking through.
      "Content-Security-Policy": "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'",
      "X-Frame-Options": "DENY",
      "X-Content-Type-Options": "nosniff",
      // Our own form posts then carry our Origin (under "no-referrer" browsers send "null"),
      // and no other site learns these pages' addresses.
      "Referrer-Policy": "same-origin",
      ...result.headers,
    });
    res.end(result.html);
    return;
  }
  res.writeHead(result.status ?? 200, { "Content-Type": result.contentType, "Content-Length": result.file.length });
  res.end(result.file);
}

export function sendJson(res: ServerResponse, status: number, body: unknown): void {
  const text = JSON.stringify(body ?? {});
  res.writeHead(status, { "Content-Type": "application/json; charset=utf-8", "Content-Length": Buffer.byteLength(text) });
  res.end(text);
}

async function drain(req: IncomingMessage): Promise<void> {
  if (req.readableEnded) return;
  try {
    for await (const _ of req) {
      // discard
    }
  } catch {
    // the client went away
  }
}

function parseTarget(target: string, origin: string): URL | undefined {
  // Only paths are served; "//host/x" or "http://elsewhere/" would otherwise resolve elsewhere.
  if (!target.startsWith("/") || target.startsWith("//")) return undefined;
  try {
    return new URL(target, origin);
  } catch {
    return undefined;
  }
}

function pathOf(req: IncomingMessage): string {
  return (req.url ?? "/").split("?")[0];
}
