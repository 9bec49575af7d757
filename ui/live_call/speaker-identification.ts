// Who is who in a live call: once there is enough to go on (30 s, five entries, two voices),
// the first entries go to the service once, and its roles become the speaker mappings.
import type { CallControllerState } from "../shell/call-controller";
import { lineOf } from "./assistant-schedules";
import type { LiveCallHost } from "./live-call-parts";
import { toError } from "./live-call-parts";
import { readSpeakerRoles } from "./server-answers";
import { mappingsFromRoles } from "./speaker-labels";

const IDENTIFY_FIRST_ENTRIES = 20;
const IDENTIFY_MIN_ENTRIES = 5;
const IDENTIFY_MIN_SECONDS = 30;

export class SpeakerIdentification {
  private attempted = false;

  constructor(private readonly host: LiveCallHost) {}

  reset(): void {
    this.attempted = false;
  }

  /** Called on every change of the transcript, the mappings or the clock. */
  consider({ transcript, speakerMappings, speakers, duration }: CallControllerState): void {
    if (
      this.attempted ||
      transcript.length < IDENTIFY_MIN_ENTRIES ||
      speakerMappings.length > 0 ||
      speakers.length < 2 ||
      duration < IDENTIFY_MIN_SECONDS
    ) {
      return;
    }
    this.attempted = true;
    void this.identify(transcript.slice(0, IDENTIFY_FIRST_ENTRIES));
  }

  private async identify(entries: CallControllerState["transcript"]): Promise<void> {
    try {
      const answer = await this.host.api.identifySpeakers({
        transcript: entries.map(lineOf),
        productContext: this.host.state().productContext,
      });
      const roles = readSpeakerRoles(answer);
      if (roles.length === 0) return;
      this.host.set({ speakerMappings: mappingsFromRoles(roles) });
    } catch (failure) {
      console.warn("[Zub] Auto speaker identification failed:", toError(failure).message);
    }
  }
}
