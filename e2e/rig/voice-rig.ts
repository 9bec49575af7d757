// Everything a practice conversation with the local voice model needs: a private PulseAudio whose
// default output is a second null sink ("speaker", so the buyer's voice never loops into the
// microphone, and its monitor lets a flow hear what the user would), the local service with the
// demo account, flite sentences played into the microphone's sink, and the app signed in by the
// service's own link. `close` stops all of it, newest first.

import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { startRig, type Rig } from "./app-rig.ts";
import { demoAccount } from "./call-rig.ts";
import { startLocalService, type LocalService } from "./local-service.ts";
import { waitUntil } from "./page.ts";
import { startPulseAudio, type PulseAudio } from "./pulse-audio.ts";
import { createVoice, type Voice } from "./speech.ts";

const run = promisify(execFile);

export interface VoiceRig {
  pulse: PulseAudio;
  service: LocalService;
  voice: Voice;
  app: Rig;
  /** The sign-in link the app was signed in with. */
  link: string;
  close(): Promise<void>;
}

export async function startVoiceRig(): Promise<VoiceRig> {
  const cleanups: (() => Promise<void> | void)[] = [];
  const close = async () => {
    for (const cleanup of cleanups.reverse()) await Promise.resolve(cleanup()).catch(() => undefined);
  };
  try {
    const pulse = await startPulseAudio();
    cleanups.push(() => pulse.close());
    const env = { ...process.env, ...pulse.clientEnv };
    await run("pactl", ["load-module", "module-null-sink", "sink_name=speaker"], { env });
    await run("pactl", ["set-default-sink", "speaker"], { env });
    const service = await startLocalService({ seed: true });
    cleanups.push(() => service.close());
    // Sentences still go into the microphone's sink, whatever the default output is now.
    const voice = createVoice({ ...pulse.clientEnv, PULSE_SINK: "mic" });
    cleanups.push(() => voice.close());
    const app = await startRig({
      env: { ZUB_SERVICE_URL: service.url, ZUB_REALTIME_URL: `${service.url}/v1/realtime`, ...pulse.clientEnv },
      signIn: demoAccount,
    });
    cleanups.push(() => app.close());
    await waitUntil(app.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
    return { pulse, service, voice, app, link: app.signInLink!, close };
  } catch (error) {
    await close();
    throw error;
  }
}
