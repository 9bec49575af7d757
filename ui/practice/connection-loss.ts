// Tells the practice engine once that its voice connection is gone, whichever sign comes
// first: the data channel closing, the peer connection failing or closing, the core's audio
// or time-out failure (reported as a channel error, then its close) or a model error that ends
// the session. Closes the engine causes itself (ending the call) are not losses: `isCurrent`
// turns false before it closes anything.
import type { UiLanguage } from "../i18n/languages";

/** Model errors after which the session cannot go on. */
const FATAL_MODEL_ERRORS = new Set(["server_error", "session_expired"]);

const LOST: Record<UiLanguage, string> = {
  en: "The connection to the practice buyer was lost. End the call to save what was said, then start a new one.",
  es: "Se perdió la conexión con el comprador de práctica. Termina la llamada para guardar lo dicho y empieza una nueva.",
};

export function lostMessage(language: UiLanguage): string {
  return LOST[language] ?? LOST.en;
}

export class ConnectionLoss {
  private reason: string | null = null;
  private reported = false;

  constructor(
    private readonly isCurrent: () => boolean,
    private readonly onLost: (message: string) => void,
    private readonly language: () => UiLanguage,
  ) {}

  /** A channel error carries the core's reason (an audio error, a time-out); its close follows. */
  channelError(event: unknown): void {
    const error = (event as { error?: unknown } | null)?.error;
    if (error instanceof Error && error.message) this.reason = error.message;
  }

  channelClosed(): void {
    this.lose();
  }

  /** "disconnected" can pass on its own; a peer that stays silent fails by the core's time-out. */
  connectionState(state: string | undefined): void {
    if (state === "failed" || state === "closed") this.lose();
  }

  /** A realtime `error` event: only the kinds that end the session count. */
  modelError(event: unknown, message: string): void {
    const error = (event as { error?: { type?: unknown; code?: unknown } } | null)?.error;
    if (FATAL_MODEL_ERRORS.has(String(error?.type)) || FATAL_MODEL_ERRORS.has(String(error?.code))) {
      this.reason = message;
      this.lose();
    }
  }

  private lose(): void {
    if (this.reported || !this.isCurrent()) return;
    this.reported = true;
    const detail = this.reason ? ` (${this.reason})` : "";
    this.onLost(`${lostMessage(this.language())}${detail}`);
  }
}
