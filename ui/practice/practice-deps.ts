// The engine's real collaborators: the Service API, the voice link, the clocks and the UI language.
import { requestCoaching, requestInsight } from "../api/ai";
import { getUserSettings } from "../api/settings";
import { analyzeTrainingSession, createTrainingSession, saveTrainingSession } from "../api/training";
import { authTokens } from "../auth/token-store";
import { currentLanguage } from "../i18n/i18n";
import { isDesktopHost } from "../shell/core-host";
import { browserVoiceLink } from "./browser-voice-link";
import { coreVoiceLink } from "./core-voice-link";
import type { PracticeDeps } from "./practice-call-controller";
import { exchangeSdp } from "./sdp-exchange";
import { saveTrainingSessionOnExit } from "./save-on-exit";

export function practiceDeps(): PracticeDeps {
  return {
    api: {
      createSession: createTrainingSession,
      saveSession: saveTrainingSession,
      analyzeSession: analyzeTrainingSession,
      coaching: requestCoaching,
      insight: requestInsight,
      settings: getUserSettings,
      exchangeSdp: (offer, token) => exchangeSdp(offer, token),
      saveOnExit: saveTrainingSessionOnExit,
    },
    voice: isDesktopHost() ? coreVoiceLink : browserVoiceLink,
    now: () => Date.now(),
    monotonic: () => performance.now(),
    language: currentLanguage,
    hasToken: () => authTokens.current() !== null,
  };
}
