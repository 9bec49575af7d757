// One line of a transcript as the app sends and stores it. Extra fields the app adds are kept,
// so what is stored is exactly what was sent.
export interface TranscriptLine {
  id?: string;
  text: string;
  /** A speaker id ("spk_0", "user") or a label ("You"). */
  speaker?: string;
  isFinal?: boolean;
  confidence?: number;
  /** Milliseconds from the call start (live calls) or epoch milliseconds (practice sessions). */
  timestamp?: number;
  [field: string]: unknown;
}
