// One streaming connection: audio events in, transcript events out, with the connection's
// fault switches applied on their timers.
//
// States: streaming → (end of audio received) ending → closed; any state → stalled by its
// switch; closed from anywhere by the client, a fault, a protocol error or the service.

import { randomUUID } from "node:crypto";
import type { RawData, WebSocket } from "ws";
import { decodeAudioEvent, encodeException, encodeTranscriptEvent, type ExceptionType } from "./event-stream.js";
import type { FaultSwitches } from "./fault-switches.js";
import { type Hypothesis, type RecognizerExit, RecognizerProcess } from "./recognizer-process.js";
import type { SpeechLogger } from "./speech-logger.js";
import { transcriptEvent } from "./transcript-event.js";

export interface StreamSessionOptions {
  socket: WebSocket;
  languageCode: string;
  switches: FaultSwitches;
  recognizerPath: string;
  logger: SpeechLogger;
}

type State = "streaming" | "ending" | "stalled" | "closed";

/** The text frame the error switch sends; the app shows text frames that mention an error. */
export const FAULT_ERROR_TEXT = "Internal error: the speech service failed (test switch test-error-after)";

// WebSocket close codes (RFC 6455 section 7.4.1).
const CLOSE_NORMAL = 1000;
const CLOSE_GOING_AWAY = 1001;
const CLOSE_UNSUPPORTED_DATA = 1003;
const CLOSE_POLICY_VIOLATION = 1008;
const CLOSE_INTERNAL_ERROR = 1011;

export class StreamSession {
  private state: State = "streaming";
  private readonly socket: WebSocket;
  private readonly recognizer: RecognizerProcess;
  private readonly timers: NodeJS.Timeout[] = [];
  private readonly resultIds = new Map<number, string>();
  private waitingForRecognizer = false;

  constructor(private readonly options: StreamSessionOptions) {
    this.socket = options.socket;
    this.recognizer = new RecognizerProcess(options.recognizerPath, {
      onHypothesis: (hypothesis) => this.sendHypothesis(hypothesis),
      onExit: (exit) => this.recognizerExited(exit),
    });
    this.socket.on("message", (data, isBinary) => this.receive(data, isBinary));
    this.socket.on("close", (code) => {
      options.logger.info(`Speech stream closed (${code})`);
      this.dispose();
    });
    this.socket.on("error", (error) => {
      options.logger.warn(`Speech stream connection failed: ${error.message}`);
      this.dispose();
    });
    options.logger.info(`Speech stream opened (${options.languageCode})`);
    if (!options.languageCode.startsWith("en-")) {
      // Debian ships only the US English model; other languages are heard as English.
      options.logger.warn(`Speech stream in ${options.languageCode} is recognised with the en-US model`);
    }
    this.armSwitches(options.switches);
  }

  /** Ends the connection from the service's side, as when the service shuts down. */
  shutDown(): void {
    this.close(CLOSE_GOING_AWAY, "The speech service is shutting down");
  }

  private armSwitches(switches: FaultSwitches): void {
    const at = (seconds: number | undefined, action: () => void) => {
      if (seconds === undefined) return;
      // A zero delay acts before any audio can be read, so tests see the fault deterministically.
      if (seconds === 0) action();
      else this.timers.push(setTimeout(action, seconds * 1000));
    };
    at(switches.stallAfterSeconds, () => this.stall());
    at(switches.errorTextAfterSeconds, () => this.sendErrorText());
    at(switches.exceptionAfterSeconds, () =>
      this.fail("InternalFailureException", "The speech service failed (test switch test-exception-after)", CLOSE_INTERNAL_ERROR),
    );
    at(switches.closeAfterSeconds, () => this.close(CLOSE_NORMAL, "Closed by test switch test-close-after"));
  }

  private receive(data: RawData, isBinary: boolean): void {
    if (this.state !== "streaming") return; // stalled, ending or closed: audio is dropped
    if (!isBinary) {
      this.fail("BadRequestException", "Audio must be sent as binary event stream messages", CLOSE_UNSUPPORTED_DATA);
      return;
    }
    const audio = decodeAudioEvent(data as Buffer); // the socket's binaryType is "nodebuffer"
    if (!audio.ok) {
      this.fail("BadRequestException", audio.reason, CLOSE_POLICY_VIOLATION);
      return;
    }
    if (audio.pcm.byteLength === 0) {
      // An empty audio event ends the stream: the last utterance is finished and sent,
      // then the connection closes.
      this.state = "ending";
      this.recognizer.endAudio();
      return;
    }
    if (!this.recognizer.write(audio.pcm) && !this.waitingForRecognizer) {
      // Hold further frames in the socket until the recogniser catches up. Frames the
      // socket had already read still arrive meanwhile and are queued behind.
      this.waitingForRecognizer = true;
      this.socket.pause();
      this.recognizer.onDrain(() => {
        this.waitingForRecognizer = false;
        if (this.state !== "closed") this.socket.resume();
      });
    }
  }

  private sendHypothesis(hypothesis: Hypothesis): void {
    if (this.state === "stalled" || this.state === "closed") return;
    let resultId = this.resultIds.get(hypothesis.utterance);
    if (resultId === undefined) {
      resultId = randomUUID();
      this.resultIds.set(hypothesis.utterance, resultId);
    }
    if (hypothesis.type === "final") this.resultIds.delete(hypothesis.utterance);
    // Noise can open an utterance that holds no words; a result without text says nothing.
    if (hypothesis.text === "") return;
    this.socket.send(encodeTranscriptEvent(transcriptEvent(hypothesis, resultId)));
  }

  private recognizerExited(exit: RecognizerExit): void {
    if (this.state === "closed" || this.state === "stalled") return;
    if (!exit.ok) {
      this.options.logger.error(exit.reason);
      this.fail("InternalFailureException", exit.reason, CLOSE_INTERNAL_ERROR);
      return;
    }
    this.close(CLOSE_NORMAL, "End of audio stream");
  }

  private stall(): void {
    if (this.state === "closed") return;
    this.state = "stalled";
    this.recognizer.stop();
  }

  private sendErrorText(): void {
    if (this.state === "closed") return;
    this.socket.send(FAULT_ERROR_TEXT);
  }

  /** Tells the client why in an exception event, then closes. */
  private fail(type: ExceptionType, message: string, closeCode: number): void {
    if (this.state === "closed") return;
    this.socket.send(encodeException(type, message));
    this.close(closeCode, type);
  }

  private close(code: number, reason: string): void {
    if (this.state === "closed") return;
    this.socket.close(code, reason);
    this.dispose();
  }

  private dispose(): void {
    if (this.state === "closed") return;
    this.state = "closed";
    for (const timer of this.timers) clearTimeout(timer);
    this.recognizer.stop();
  }
}
