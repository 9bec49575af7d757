// Everything a route needs, built once per server.
import type { Db } from "./store/database.js";
import { UserStore } from "./store/users.js";
import { SettingsStore } from "./store/settings.js";
import { CallStore } from "./store/calls.js";
import { TrainingStore } from "./store/training.js";
import { CalendarStore } from "./store/calendar.js";
import { FeedbackStore } from "./store/feedback.js";
import type { SpeechService } from "./speech/speech-service.js";
import type { ReleaseService } from "./releases/release-service.js";
import { RealtimeTokens } from "./api/realtime-tokens.js";
import { RealtimeVoice } from "./realtime/realtime-voice.js";

export interface AppContext {
  db: Db;
  users: UserStore;
  settings: SettingsStore;
  calls: CallStore;
  training: TrainingStore;
  calendar: CalendarStore;
  feedback: FeedbackStore;
  speech: SpeechService;
  releases: ReleaseService;
  realtimeTokens: RealtimeTokens;
  realtime: RealtimeVoice;
}

export function createStores(db: Db) {
  return {
    db,
    users: new UserStore(db),
    settings: new SettingsStore(db),
    calls: new CallStore(db),
    training: new TrainingStore(db),
    calendar: new CalendarStore(db),
    feedback: new FeedbackStore(db),
    realtimeTokens: new RealtimeTokens(),
    realtime: new RealtimeVoice(),
  };
}
