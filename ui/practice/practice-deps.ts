// The engine's real collaborators: the Service API, the voice link, the clocks and the UI language.
import { requestCoaching, requestInsight } from "../api/ai";
import { getUserSettings } from "../api/settings";
import { analyzeTrainingSession, createTrainingSession, saveTrainingSession } from "../api/training";
import { authTokens } from "../auth/token-store";
import { currentLanguage } from "../i18n/i18n";
import { setCallHold } from "../shell/app-lifecycle";
import { coreJournalCommands } from "../shell/call-journal";
import { isDesktopHost } from "../shell/core-host";
import { browserVoiceLink } from "./browser-voice-link";
import { coreVoiceLink } from "./core-voice-link";
import type { PracticeDeps } from "./practice-call-controller";
import { exchangeSdp } from "./sdp-exchange";
import { saveTrainingSessionOnExit } from "./save-on-exit";

export function practiceDeps(account: () => string | null = () => null): PracticeDeps {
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
    // Outside the desktop app there is no core to journal to or to hold a restart.
    journal: isDesktopHost() ? coreJournalCommands : null,
    account,
    hold: isDesktopHost() ? setCallHold : async () => undefined,
  };
}
