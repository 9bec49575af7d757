import { connect as connectTcp } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { encodeAudioEvent } from "./event-stream.js";
import { SPEECH_STREAM_PATH } from "./speech-service.js";
import { FAULT_ERROR_TEXT } from "./stream-session.js";
import { HandshakeRefused, type Received, SpeechClient } from "./testing/speech-client.js";
import { type SpeechServer, startSpeechServer } from "./testing/speech-server.js";
import { silence, speak } from "./testing/spoken-audio.js";

// The recogniser shares two cores with whatever else runs; its tests get room to finish.
const SLOW_MACHINE = { timeout: 60_000 };

const SENTENCES = ["please send me the pricing proposal by friday", "can you send the contract to our legal team"];

let server: SpeechServer;
const clients: SpeechClient[] = [];

beforeAll(async () => {
  server = await startSpeechServer();
});
afterAll(() => server.close());
afterEach(() => {
  for (const client of clients.splice(0)) client.close();
});

async function sessionUrl(query: Record<string, string> = {}, target = server): Promise<string> {
  const answer = await target.requestSession({ languageCode: "en-US" }, query);
  expect(answer.status).toBe(200);
  return answer.body.websocketUrl;
}

async function connect(url: string): Promise<SpeechClient> {
  const client = await SpeechClient.connect(url);
  clients.push(client);
  return client;
}

async function refusal(url: string): Promise<HandshakeRefused> {
  const error = await SpeechClient.connect(url).then(
    (client) => {
      client.close();
      throw new Error("the handshake was accepted");
    },
    (error: unknown) => error,
  );
  expect(error).toBeInstanceOf(HandshakeRefused);
  return error as HandshakeRefused;
}

describe("transcription session", SLOW_MACHINE, () => {
  it("answers with a signed streaming URL for the language asked for", async () => {
    const answer = await server.requestSession({ languageCode: "es-US" });
    expect(answer).toEqual({
      status: 200,
      body: { websocketUrl: expect.any(String), provider: "local-pocketsphinx", languageCode: "es-US" },
    });
    const url = new URL(answer.body.websocketUrl);
    expect(url.origin).toBe(server.origin.replace("http:", "ws:"));
    expect(url.pathname).toBe(SPEECH_STREAM_PATH);
    expect(Object.fromEntries(url.searchParams)).toMatchObject({
      "language-code": "es-US",
      "media-encoding": "pcm",
      "sample-rate": "16000",
      expires: expect.stringMatching(/^\d+$/),
      signature: expect.any(String),
    });
  });

  it("runs the recogniser named by ZUB_SPEECH_RECOGNIZER", async () => {
    vi.stubEnv("ZUB_SPEECH_RECOGNIZER", "/bin/false");
    const elsewhere = await startSpeechServer();
    vi.unstubAllEnvs();
    try {
      const client = await SpeechClient.connect(await sessionUrl({}, elsewhere));
      // /bin/false "recognises" by failing at once: proof it was the helper started.
      expect((await client.closed).code).toBe(1011);
    } finally {
      await elsewhere.close();
    }
  });

  it("answers 503 with what to do when the recogniser is not built", async () => {
    const unbuilt = await startSpeechServer({ recognizerPath: "/nonexistent/zub-recognizer" });
    try {
      expect(await unbuilt.requestSession({ languageCode: "en-US" })).toEqual({
        status: 503,
        body: { error: "The speech recogniser is not built; run `make speech-build` to build it" },
      });
    } finally {
      await unbuilt.close();
    }
  });

  it("refuses a bad body with 400 and says what is wrong", async () => {
    expect(await server.requestSession({ languageCode: 42 })).toEqual({
      status: 400,
      body: { error: "languageCode must be one of en-US, es-US, es-ES" },
    });
  });
});

describe("streaming recognition", SLOW_MACHINE, () => {
  it("sends the spoken words of each sentence back as final results", async () => {
    const client = await connect(await sessionUrl());
    const audio = [silence(0.5)];
    for (const sentence of SENTENCES) audio.push(await speak(sentence), silence(1));
    await client.sendAudio(Buffer.concat(audio));
    client.endAudio();
    expect(await client.closed).toEqual({ code: 1000, reason: "End of audio stream" });

    const results = client.transcripts().map((event) => event.Transcript.Results[0]!);
    const finals = results.filter((result) => !result.IsPartial);
    expect(finals.map((result) => result.Alternatives[0]!.Transcript)).toEqual(SENTENCES);

    // Each utterance has one ResultId, shared by its partials and its final, and no other.
    const [first, second] = finals;
    expect(first!.ResultId).not.toBe(second!.ResultId);
    const partialIds = new Set(results.filter((result) => result.IsPartial).map((result) => result.ResultId));
    expect(partialIds).toEqual(new Set([first!.ResultId, second!.ResultId]));
    const lastOfFirst = results.map((result) => result.ResultId).lastIndexOf(first!.ResultId);
    const firstOfSecond = results.findIndex((result) => result.ResultId === second!.ResultId);
    expect(lastOfFirst).toBeLessThan(firstOfSecond);
    expect(results[lastOfFirst]!.IsPartial).toBe(false);

    expect(second!.StartTime).toBeGreaterThan(first!.EndTime);
    for (const final of finals) {
      const alternative = final.Alternatives[0]!;
      expect(alternative.Items.map((item) => item.Content).join(" ")).toBe(alternative.Transcript);
      for (const item of alternative.Items) {
        expect(item).toEqual({
          Content: expect.any(String),
          Type: "pronunciation",
          StartTime: expect.any(Number),
          EndTime: expect.any(Number),
          Confidence: expect.any(Number),
          Speaker: "spk_0",
        });
        expect(item.StartTime).toBeGreaterThanOrEqual(final.StartTime);
        expect(item.EndTime).toBeLessThanOrEqual(final.EndTime);
      }
    }
  });

  it("keeps connections apart", async () => {
    const [one, two] = await Promise.all([connect(await sessionUrl()), connect(await sessionUrl())]);
    const speech = await Promise.all(SENTENCES.map((sentence) => speak(sentence)));
    const spoken = (pcm: Buffer) => Buffer.concat([silence(0.5), pcm, silence(1)]);
    await Promise.all([one.sendAudio(spoken(speech[0]!)), two.sendAudio(spoken(speech[1]!))]);
    one.endAudio();
    two.endAudio();
    await Promise.all([one.closed, two.closed]);
    const finalText = (client: SpeechClient) =>
      client.transcripts().flatMap((event) => event.Transcript.Results.filter((r) => !r.IsPartial).map((r) => r.Alternatives[0]!.Transcript));
    expect(finalText(one)).toEqual([SENTENCES[0]]);
    expect(finalText(two)).toEqual([SENTENCES[1]]);
  });
});

describe("streaming URL check at the handshake", SLOW_MACHINE, () => {
  const tampering: [string, (url: URL) => void][] = [
    ["unsigned", (url) => url.searchParams.delete("signature")],
    ["tampered", (url) => url.searchParams.set("language-code", "es-ES")],
    ["given a switch it was not issued with", (url) => url.searchParams.set("test-stall-after", "0")],
  ];
  it.each(tampering)("refuses a URL %s with 403", async (_name, tamper) => {
    const url = new URL(await sessionUrl());
    tamper(url);
    const refused = await refusal(url.toString());
    expect(refused.status).toBe(403);
    expect(JSON.parse(refused.body)).toEqual({ error: expect.stringContaining("The streaming URL") });
  });

  it("refuses an expired URL with 403", async () => {
    let now = Date.now();
    const clocked = await startSpeechServer({ now: () => now, urlLifetimeSeconds: 60 });
    try {
      const url = await sessionUrl({}, clocked);
      now += 61_000;
      const refused = await refusal(url);
      expect(refused.status).toBe(403);
      expect(JSON.parse(refused.body).error).toBe("The streaming URL has expired; request a new transcription session");
    } finally {
      await clocked.close();
    }
  });

  it("leaves upgrades for targets no URL parser accepts to the server", async () => {
    const reply = await new Promise<string>((resolve, reject) => {
      const socket = connectTcp(Number(new URL(server.origin).port), "127.0.0.1", () =>
        socket.write("GET //[x HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"),
      );
      let text = "";
      socket.on("data", (piece) => (text += piece.toString()));
      socket.on("close", () => resolve(text));
      socket.on("error", reject);
    });
    expect(reply).toBe(""); // the test server destroys upgrades nobody took
    expect((await server.requestSession({ languageCode: "en-US" })).status).toBe(200); // and lives on
  });

  it("leaves upgrades for other paths to the server", async () => {
    const other = new URL(await sessionUrl());
    other.pathname = "/something/else";
    await expect(SpeechClient.connect(other.toString())).rejects.toThrow(/socket hang up/);
  });
});

describe("stream limits", SLOW_MACHINE, () => {
  // Each stream runs its own recogniser; small limits keep the test light.
  const limits = { maxStreams: 3, maxStreamsPerUser: 2 };
  const urlFor = async (target: SpeechServer, user?: string) => (await target.requestSession({ languageCode: "en-US" }, {}, user)).body.websocketUrl as string;

  /** Connects, and tells apart a stream that is kept open from one answered with an exception. */
  async function attempt(url: string): Promise<"open" | string> {
    const client = await connect(url);
    // A refused stream closes; an admitted one answers a ping.
    await Promise.race([client.closed, client.roundTrip().catch(() => {})]);
    const exception = client.received.find((r) => r.kind === "exception");
    return exception?.kind === "exception" ? exception.exceptionType : client.socket.readyState === client.socket.OPEN ? "open" : "closed";
  }

  it.each([
    ["a third stream of one user", ["ana", "ana"], "ana"],
    ["a fourth stream in all", ["ana", "bo", "cy"], "dee"],
  ])("answers %s with a LimitExceededException, and admits it once a stream has ended", async (_name, users, next) => {
    const limited = await startSpeechServer(limits);
    try {
      const open = await Promise.all(users.map(async (user) => connect(await urlFor(limited, user))));
      const refused = await connect(await urlFor(limited, next));
      expect((await refused.closed).code).toBe(1008);
      expect(refused.received).toEqual([{ kind: "exception", at: expect.any(Number), exceptionType: "LimitExceededException", message: expect.any(String) }]);

      open[0]!.close();
      await open[0]!.closed;
      // The service sees the close a moment after the client does.
      await expect.poll(async () => attempt(await urlFor(limited, next))).toBe("open");
    } finally {
      await limited.close();
    }
  });

  it("admits one live connection per streaming URL at a time", async () => {
    const limited = await startSpeechServer(limits);
    try {
      const url = await urlFor(limited, "ana");
      const first = await connect(url);
      expect((await refusal(url)).status).toBe(409);
      first.close();
      await first.closed;
      await expect.poll(() => attempt(url)).toBe("open");
    } finally {
      await limited.close();
    }
  });
});

describe("bad audio frames", SLOW_MACHINE, () => {
  const bad: [string, (client: SpeechClient) => void, number][] = [
    ["a frame with a broken CRC", (client) => {
      const frame = Buffer.from(encodeAudioEvent(silence(0.25)));
      frame[frame.length - 10]! ^= 0xff;
      client.socket.send(frame);
    }, 1008],
    ["a text frame", (client) => client.socket.send("hello"), 1003],
  ];
  it.each(bad)("answers %s with a BadRequestException and closes", async (_name, send, code) => {
    const client = await connect(await sessionUrl());
    send(client);
    expect((await client.closed).code).toBe(code);
    expect(client.received).toEqual([{ kind: "exception", at: expect.any(Number), exceptionType: "BadRequestException", message: expect.any(String) }]);
  });
});

describe("recogniser failure", SLOW_MACHINE, () => {
  it("ends the stream with an InternalFailureException when the recogniser dies", async () => {
    const broken = await startSpeechServer({ recognizerPath: "/bin/false" });
    try {
      const client = await SpeechClient.connect(await sessionUrl({}, broken));
      expect((await client.closed).code).toBe(1011);
      expect(client.received).toEqual([
        { kind: "exception", at: expect.any(Number), exceptionType: "InternalFailureException", message: "The speech recogniser stopped unexpectedly: exit 1" },
      ]);
    } finally {
      await broken.close();
    }
  });
});

describe("fault switches", SLOW_MACHINE, () => {
  it.each([
    [{ "test-refuse": "" }, 503],
    [{ "test-refuse": "429" }, 429],
  ])("%o refuses the handshake with its status", async (query, status) => {
    expect((await refusal(await sessionUrl(query))).status).toBe(status);
  });

  it("test-close-after closes the connection after the time given", async () => {
    const url = await sessionUrl({ "test-close-after": "0.3" });
    const connecting = performance.now(); // the service's timer starts after this
    const client = await connect(url);
    expect(await client.closed).toEqual({ code: 1000, reason: "Closed by test switch test-close-after" });
    expect(performance.now() - connecting).toBeGreaterThanOrEqual(300);
  });

  it("test-error-after sends a text frame naming an error and keeps the connection open", async () => {
    const client = await connect(await sessionUrl({ "test-error-after": "0" }));
    const message = await client.waitFor((received) => received.kind === "text");
    expect(message).toMatchObject({ kind: "text", text: FAULT_ERROR_TEXT });
    expect(FAULT_ERROR_TEXT).toContain("error");
    await client.roundTrip();
    expect(client.socket.readyState).toBe(client.socket.OPEN);
  });

  it("test-exception-after sends an exception event without a transcript, then closes", async () => {
    const client = await connect(await sessionUrl({ "test-exception-after": "0.1" }));
    expect((await client.closed).code).toBe(1011);
    expect(client.received).toEqual<Received[]>([
      { kind: "exception", at: expect.any(Number), exceptionType: "InternalFailureException", message: expect.stringContaining("test-exception-after") },
    ]);
  });

  it("test-stall-after reads audio but answers nothing and stays open", async () => {
    const client = await connect(await sessionUrl({ "test-stall-after": "0" }));
    await client.sendAudio(Buffer.concat([await speak(SENTENCES[0]!), silence(1)]));
    client.endAudio();
    await client.roundTrip(); // every frame above has been read by now
    // Give a recogniser that wrongly kept running the time it needs to answer.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect(client.received).toEqual([]);
    expect(client.socket.readyState).toBe(client.socket.OPEN);
  });
});
