// The streaming speech stand-in as the HTTP server sees it.
// The server authenticates POST /api/transcription/session and hands the request to
// createSession; WebSocket upgrades go to handleUpgrade.

import { createHmac, randomUUID } from "node:crypto";
import { existsSync } from "node:fs";
import { type IncomingMessage, STATUS_CODES } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer } from "ws";
import { encodeException } from "./event-stream.js";
import { faultSwitchParams, parseFaultSwitches } from "./fault-switches.js";
import { RECOGNIZER_MISSING, recognizerPathFromEnvironment } from "./recognizer-process.js";
import { parseSessionRequest } from "./session-request.js";
import { signStreamUrl, verifyStreamUrl } from "./signed-url.js";
import { consoleLogger, type SpeechLogger } from "./speech-logger.js";
import { StreamSession } from "./stream-session.js";

export interface SessionRequest {
  body: unknown; // the JSON body as received
  query: Record<string, string | undefined>; // test switches travel here
  publicOrigin: string; // e.g. "ws://127.0.0.1:47800", where the WebSocket endpoint is reachable
  /** The signed-in user asking; their streams count against the per-user limit. */
  userId?: string;
}

export interface SessionResponse {
  status: number;
  body: unknown;
}

export interface SpeechService {
  createSession(request: SessionRequest): SessionResponse;
  /** Takes the upgrade when the path is the speech endpoint's; returns false otherwise. */
  handleUpgrade(request: IncomingMessage, socket: Duplex, head: Buffer): boolean;
  close(): Promise<void>;
}

export interface SpeechServiceOptions {
  signingSecret: string;
  /** How long a streaming URL admits a connection, in seconds. */
  urlLifetimeSeconds?: number;
  /** The recogniser helper; else ZUB_SPEECH_RECOGNIZER, else where `make speech-build` puts it. */
  recognizerPath?: string;
  logger?: SpeechLogger;
  /** The clock URLs are signed and checked against (Unix milliseconds); tests move it. */
  now?: () => number;
  /** Streams open at once, in all (each runs a recogniser of about 90 MB) and per user. */
  maxStreams?: number;
  maxStreamsPerUser?: number;
}

/** Where the WebSocket endpoint listens. */
export const SPEECH_STREAM_PATH = "/speech/stream";
export const SPEECH_PROVIDER = "local-pocketsphinx";

// Long enough for the app to connect after asking; short, because the URL is the permission.
const DEFAULT_URL_LIFETIME_SECONDS = 300;
// An audio event carries a quarter second (8000 bytes); anything far larger is not audio from the app.
const MAX_FRAME_BYTES = 1 << 20;
// One call at a time per user, plus room for a reconnect while the dropped stream closes.
export const DEFAULT_MAX_STREAMS_PER_USER = 2;
export const DEFAULT_MAX_STREAMS = 8;
// Signed into every streaming URL: which session it is (one live connection each) and whose,
// as an opaque mark of the user (the URL names no account).
const SESSION_PARAM = "session-id";
const OWNER_PARAM = "owner";

export function createSpeechService(options: SpeechServiceOptions): SpeechService {
  if (!options.signingSecret) {
    throw new Error("The speech service needs a signingSecret to sign streaming URLs");
  }
  const secret = options.signingSecret;
  const lifetimeSeconds = options.urlLifetimeSeconds ?? DEFAULT_URL_LIFETIME_SECONDS;
  const recognizerPath = options.recognizerPath ?? recognizerPathFromEnvironment();
  const logger = options.logger ?? consoleLogger;
  const now = options.now ?? Date.now;
  const maxStreams = options.maxStreams ?? DEFAULT_MAX_STREAMS;
  const maxStreamsPerUser = options.maxStreamsPerUser ?? DEFAULT_MAX_STREAMS_PER_USER;
  const webSockets = new WebSocketServer({ noServer: true, maxPayload: MAX_FRAME_BYTES });
  const sessions = new Set<StreamSession>();
  // Live connections by session id, and how many each user (by their mark) has open.
  const liveSessionIds = new Set<string>();
  const streamsPerOwner = new Map<string, number>();

  function createSession(request: SessionRequest): SessionResponse {
    const parsed = parseSessionRequest(request.body, request.query);
    if (!parsed.ok) return { status: 400, body: { error: parsed.error } };
    const { languageCode, switches } = parsed.value;
    // Refused here rather than at the handshake, where the app could only see a dropped stream.
    if (!existsSync(recognizerPath)) {
      logger.error(RECOGNIZER_MISSING);
      return { status: 503, body: { error: RECOGNIZER_MISSING } };
    }
    const websocketUrl = signStreamUrl({
      origin: webSocketOrigin(request.publicOrigin),
      path: SPEECH_STREAM_PATH,
      params: {
        "language-code": languageCode,
        "media-encoding": "pcm",
        "sample-rate": "16000",
        [SESSION_PARAM]: randomUUID(),
        ...(request.userId ? { [OWNER_PARAM]: ownerMark(secret, request.userId) } : {}),
        ...faultSwitchParams(switches),
      },
      secret,
      expiresAtSeconds: now() / 1000 + lifetimeSeconds,
    });
    return { status: 200, body: { websocketUrl, provider: SPEECH_PROVIDER, languageCode } };
  }

  function handleUpgrade(request: IncomingMessage, socket: Duplex, head: Buffer): boolean {
    const target = request.url ?? "/";
    if (pathOf(target) !== SPEECH_STREAM_PATH) return false;

    const check = verifyStreamUrl(target, secret, now() / 1000);
    if (!check.ok) {
      logger.warn(`Speech stream refused: ${check.reason}`);
      refuseUpgrade(socket, 403, check.reason);
      return true;
    }
    // Signed here, so valid when issued; read again only to find the connection's switches.
    const switches = parseFaultSwitches(check.params);
    if (!switches.ok) {
      refuseUpgrade(socket, 400, switches.error);
      return true;
    }
    if (switches.switches.refuseStatus !== undefined) {
      refuseUpgrade(socket, switches.switches.refuseStatus, "The speech service refused the connection (test switch test-refuse)");
      return true;
    }
    const sessionId = check.params[SESSION_PARAM] ?? "";
    if (liveSessionIds.has(sessionId)) {
      logger.warn("Speech stream refused: its URL is already in use");
      refuseUpgrade(socket, 409, "This streaming URL is already in use; request a new transcription session");
      return true;
    }
    const owner = check.params[OWNER_PARAM];
    const limit =
      liveSessionIds.size >= maxStreams
        ? `The speech service is at its limit of ${maxStreams} streams; try again when a call has ended`
        : owner !== undefined && (streamsPerOwner.get(owner) ?? 0) >= maxStreamsPerUser
          ? `You already have ${maxStreamsPerUser} streams open; end one before starting another`
          : undefined;
    if (limit) {
      logger.warn(`Speech stream refused: ${limit}`);
      // Answered the way the streaming service answers it: an exception event, then the close.
      webSockets.handleUpgrade(request, socket, head, (webSocket) => {
        webSocket.send(encodeException("LimitExceededException", limit));
        webSocket.close(CLOSE_POLICY_VIOLATION, "LimitExceededException");
      });
      return true;
    }
    // Taken now, before the handshake completes, so a second upgrade racing this one is refused.
    liveSessionIds.add(sessionId);
    if (owner !== undefined) streamsPerOwner.set(owner, (streamsPerOwner.get(owner) ?? 0) + 1);
    const release = once(() => {
      liveSessionIds.delete(sessionId);
      if (owner === undefined) return;
      const left = (streamsPerOwner.get(owner) ?? 1) - 1;
      if (left > 0) streamsPerOwner.set(owner, left);
      else streamsPerOwner.delete(owner);
    });
    socket.once("close", release);
    webSockets.handleUpgrade(request, socket, head, (webSocket) => {
      const session = new StreamSession({
        socket: webSocket,
        languageCode: check.params["language-code"] ?? "en-US",
        switches: switches.switches,
        recognizerPath,
        logger,
      });
      sessions.add(session);
      webSocket.on("close", () => {
        sessions.delete(session);
        release();
      });
    });
    return true;
  }

  async function close(): Promise<void> {
    for (const session of sessions) session.shutDown();
    sessions.clear();
    await new Promise<void>((resolve) => webSockets.close(() => resolve()));
  }

  return { createSession, handleUpgrade, close };
}

// RFC 6455 section 7.4.1: the endpoint refuses a message that breaks its policy.
const CLOSE_POLICY_VIOLATION = 1008;

function ownerMark(secret: string, userId: string): string {
  return createHmac("sha256", secret).update(`owner\n${userId}`).digest("base64url").slice(0, 22);
}

function once(action: () => void): () => void {
  let done = false;
  return () => {
    if (done) return;
    done = true;
    action();
  };
}

/** The path of a request target; undefined for one no URL parser accepts ("//[x"). */
function pathOf(target: string): string | undefined {
  try {
    return new URL(target, "ws://placeholder").pathname;
  } catch {
    return undefined;
  }
}

function webSocketOrigin(publicOrigin: string): string {
  const url = new URL(publicOrigin);
  if (url.protocol === "http:") url.protocol = "ws:";
  else if (url.protocol === "https:") url.protocol = "wss:";
  else if (url.protocol !== "ws:" && url.protocol !== "wss:") {
    throw new Error(`publicOrigin must be an http(s) or ws(s) origin, not ${publicOrigin}`);
  }
  return url.origin;
}

function refuseUpgrade(socket: Duplex, status: number, message: string): void {
  const body = JSON.stringify({ error: message });
  socket.end(
    `HTTP/1.1 ${status} ${STATUS_CODES[status] ?? "Error"}\r\n` +
      "Connection: close\r\n" +
      "Content-Type: application/json\r\n" +
      `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n` +
      body,
  );
}
