// Everything a live call needs around the app: a private PulseAudio whose microphone hears
// what the flow says, the local service with its recogniser, a tap on the speech stream, and
// the app itself, signed in by the service's own sign-in link and showing its main view.
//
//   const call = await startCallRig();
//   const url = await call.newStreamingUrl();
//   await call.log.invoke("start_call", { websocketUrl: url, deviceId: null });
//   await call.voice.say("our budget is approved for this year");
//   await call.close();

import { startLocalService, type LocalService } from "./local-service.ts";
import { CallLog, waitUntil } from "./page.ts";
import { startPulseAudio, type PulseAudio } from "./pulse-audio.ts";
import { createVoice, type Voice } from "./speech.ts";
import { startStreamTap, type StreamTap } from "./stream-tap.ts";
import { requestTranscriptionSession, tokenOf } from "./transcription-session.ts";
import { startRig, type Rig, type RigOptions } from "./app-rig.ts";

export interface CallRig {
  app: Rig;
  service: LocalService;
  pulse: PulseAudio;
  tap: StreamTap;
  voice: Voice;
  log: CallLog;
  // The signed-in user's bearer token, for reading what the app saved.
  token: string;
  // A fresh session asked for from the page, its URL routed through the tap.
  newStreamingUrl(faults?: Record<string, string>): Promise<string>;
  close(): Promise<void>;
}

export const demoAccount = { name: "Dana Demo", email: "demo@zub.local" };

export interface CallRigOptions {
  // More for the app's launch once the service runs (an installed binary, an update key …);
  // its environment is added to the rig's own.
  app?: (service: LocalService) => Omit<RigOptions, "signIn">;
}

export async function startCallRig(options: CallRigOptions = {}): Promise<CallRig> {
  const cleanups: (() => Promise<void> | void)[] = [];
  const close = async () => {
    for (const cleanup of cleanups.reverse()) {
      try {
        await cleanup();
      } catch {
        // keep tearing the rest down
      }
    }
  };
  try {
    const pulse = await startPulseAudio();
    cleanups.push(() => pulse.close());
    const service = await startLocalService({ seed: true });
    cleanups.push(() => service.close());
    const tap = await startStreamTap(service.url);
    cleanups.push(() => tap.close());
    const voice = createVoice(pulse.clientEnv);
    cleanups.push(() => voice.close());

    const more = options.app?.(service) ?? {};
    const app = await startRig({ ...more, env: { ZUB_SERVICE_URL: service.url, ...pulse.clientEnv, ...more.env }, signIn: demoAccount });
    const link = app.signInLink!;
    cleanups.push(() => app.close());
    await waitUntil(app.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
    const log = await CallLog.install(app.session);
    const token = tokenOf(link);

    return {
      app,
      service,
      pulse,
      tap,
      voice,
      log,
      token,
      newStreamingUrl: async (faults) => tap.through((await requestTranscriptionSession(app.session, token, faults)).websocketUrl),
      close,
    };
  } catch (error) {
    await close();
    throw error;
  }
}

// The live call screen asks the service for its own streaming URL; this routes those sessions
// through the tap, so a flow or bench can watch the stream and cut it like a network going away.
export async function routeScreenStreamsThroughTap(call: CallRig): Promise<void> {
  await call.app.session.execute(
    `const tapOrigin = arguments[0];
     const original = window.fetch.bind(window);
     const isSessionRequest = (input) => typeof input === "string" && new URL(input, location.href).pathname.endsWith("/api/transcription/session");
     window.fetch = async (input, init) => {
       const response = await original(input, init);
       if (!isSessionRequest(input) || !response.ok) return response;
       const body = await response.json();
       const url = new URL(body.websocketUrl);
       body.websocketUrl = tapOrigin + url.pathname + url.search;
       return new Response(JSON.stringify(body), { status: response.status, headers: { "Content-Type": "application/json" } });
     };`,
    [call.tap.through("ws://x/").replace(/\/$/, "")],
  );
}

// The next session the live call screen asks for carries the service's test switches
// ("test-stall-after": "0" …); later ones are asked for as the screen asks.
export async function faultNextScreenStream(call: CallRig, faults: Record<string, string>): Promise<void> {
  await call.app.session.execute(
    `const query = arguments[0];
     const previous = window.fetch;
     let pending = true;
     window.fetch = (input, init) => {
       if (pending && typeof input === "string" && new URL(input, location.href).pathname.endsWith("/api/transcription/session")) {
         pending = false;
         const url = new URL(input, location.href);
         for (const [key, value] of new URLSearchParams(query)) url.searchParams.set(key, value);
         return previous(url.href, init);
       }
       return previous(input, init);
     };`,
    [new URLSearchParams(faults).toString()],
  );
}
