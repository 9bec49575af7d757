// Which of the screen's views and panels the controller's flags call for.
import type { CallControllerState } from "../shell/call-controller";

export type CallView = "analyzing" | "preparation" | "in-call";
export type InCallPanel = "connection-lost-paused" | "connection-lost" | "paused" | "coaching";

type Flags = Pick<CallControllerState, "isAnalyzing" | "isRecording" | "isConnecting" | "isPaused" | "connectionLost">;

export function callView(flags: Flags): CallView {
  if (flags.isAnalyzing) return "analyzing";
  if (!flags.isRecording && !flags.isConnecting) return "preparation";
  return "in-call";
}

export function inCallPanel(flags: Flags): InCallPanel {
  if (flags.connectionLost) return flags.isPaused ? "connection-lost-paused" : "connection-lost";
  return flags.isPaused ? "paused" : "coaching";
}
