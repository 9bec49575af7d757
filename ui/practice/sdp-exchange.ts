// The WebRTC offer/answer exchange with the realtime voice model: one HTTP POST of the offer's
// SDP text, answered with the model's SDP text.
import { hostConfig, serviceUrl } from "../shell/core-host";
import { LOG } from "./training-log";
import { REALTIME_MODEL } from "./realtime-events";

/** The configured realtime endpoint; outside the desktop app, the development service's. */
export function realtimeEndpoint(): string {
  return hostConfig()?.realtimeUrl || `${serviceUrl()}/v1/realtime`;
}

/** How long the voice service may take to answer the offer before the call gives up. */
export const SDP_EXCHANGE_TIMEOUT_MS = 15_000;

export async function exchangeSdp(
  offerSdp: string,
  ephemeralToken: string,
  endpoint = realtimeEndpoint(),
  timeoutMs = SDP_EXCHANGE_TIMEOUT_MS,
): Promise<string> {
  const url = new URL(endpoint);
  url.searchParams.set("model", REALTIME_MODEL);
  // A service that accepts the request and never answers would keep "Connecting…" for ever.
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  let response: Response;
  try {
    response = await fetch(url, {
      method: "POST",
      headers: { Authorization: `Bearer ${ephemeralToken}`, "Content-Type": "application/sdp" },
      body: offerSdp,
      signal: abort.signal,
    });
  } catch (error) {
    if (abort.signal.aborted) {
      throw new Error(
        `The voice service did not answer within ${Math.ceil(timeoutMs / 1000)} s. Check your connection and start the practice call again.`,
      );
    }
    throw error;
  } finally {
    clearTimeout(timer);
  }
  if (!response.ok) {
    const text = await response.text().catch(() => "");
    console.error(`${LOG} OpenAI error:`, text);
    throw new Error(`Failed to connect to OpenAI: ${response.status} - ${text}`);
  }
  return response.text();
}
