// The WebRTC offer/answer exchange with the realtime voice model: one HTTP POST of the offer's
// SDP text, answered with the model's SDP text.
import { hostConfig, serviceUrl } from "../shell/core-host";
import { LOG } from "./training-log";
import { REALTIME_MODEL } from "./realtime-events";

/** The configured realtime endpoint; outside the desktop app, the development service's. */
export function realtimeEndpoint(): string {
  return hostConfig()?.realtimeUrl || `${serviceUrl()}/v1/realtime`;
}

export async function exchangeSdp(offerSdp: string, ephemeralToken: string, endpoint = realtimeEndpoint()): Promise<string> {
  const url = new URL(endpoint);
  url.searchParams.set("model", REALTIME_MODEL);
  const response = await fetch(url, {
    method: "POST",
    headers: { Authorization: `Bearer ${ephemeralToken}`, "Content-Type": "application/sdp" },
    body: offerSdp,
  });
  if (!response.ok) {
    const text = await response.text().catch(() => "");
    console.error(`${LOG} OpenAI error:`, text);
    throw new Error(`Failed to connect to OpenAI: ${response.status} - ${text}`);
  }
  return response.text();
}
