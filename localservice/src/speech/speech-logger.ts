// Where the speech service writes its log lines; the server passes its own logger.
// Lines never contain a streaming URL: its query is the permission to connect.

export interface SpeechLogger {
  info(message: string): void;
  warn(message: string): void;
  error(message: string): void;
}

export const consoleLogger: SpeechLogger = {
  info: (message) => console.log(message),
  warn: (message) => console.warn(message),
  error: (message) => console.error(message),
};
