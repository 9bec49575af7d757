// Both sides of a live call: the levels the core reports twice a second and the changes of the
// other side's capture, kept in a small store of their own so that only the level meter redraws
// on them; and the speaker a side-labelled line gets, with the mappings that name the sides.
import type { SpeakerMapping } from "../api/call-types";
import type { OtherSideChange, SideLevels } from "../bridge/other-side";
import type { TranscriptSegment } from "../shell/call-commands";
import type { SidesFeed, SidesSnapshot } from "../shell/call-controller";

// The labels the role answers already use, so a call with sides reads like an identified one.
export const SIDE_MAPPINGS: readonly SpeakerMapping[] = [
  { speakerId: "you", label: "You", isUser: true },
  { speakerId: "prospect", label: "Prospect", isUser: false },
];

/**
 * The mappings once a side-labelled line arrives: the two sides are named the first time and
 * kept after that. Null when nothing changes. Mappings for the sides make AI identification
 * unnecessary, and it never runs while any mapping exists.
 */
export function mappingsWithSides(segment: TranscriptSegment, current: readonly SpeakerMapping[]): SpeakerMapping[] | null {
  if (!segment.side) return null;
  const missing = SIDE_MAPPINGS.filter((side) => !current.some((mapping) => mapping.speakerId === side.speakerId));
  return missing.length === 0 ? null : [...current, ...missing];
}

const EMPTY: SidesSnapshot = { levels: null, otherSide: null, noticeDismissed: false };

export class CallSides implements SidesFeed {
  private snapshot: SidesSnapshot = EMPTY;
  private readonly listeners = new Set<() => void>();

  get = (): SidesSnapshot => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** A new call starts with nothing heard yet. */
  reset(): void {
    if (this.snapshot !== EMPTY) this.publish(EMPTY);
  }

  heard(levels: SideLevels): void {
    const current = this.snapshot.levels;
    // Silence reported again and again changes nothing on screen.
    if (current && current.you === levels.you && current.prospect === levels.prospect) return;
    this.publish({ ...this.snapshot, levels });
  }

  changed(otherSide: OtherSideChange): void {
    // A device that comes or goes takes the other side's meter with it until the next levels say otherwise.
    const levels = this.snapshot.levels && (otherSide.state === "lost" || otherSide.state === "unavailable") ? { ...this.snapshot.levels, prospect: null } : this.snapshot.levels;
    this.publish({ levels, otherSide, noticeDismissed: false });
  }

  dismissNotice = (): void => {
    if (!this.snapshot.noticeDismissed) this.publish({ ...this.snapshot, noticeDismissed: true });
  };

  private publish(next: SidesSnapshot): void {
    this.snapshot = next;
    for (const listener of [...this.listeners]) listener();
  }
}
