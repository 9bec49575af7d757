// The only place server-state cache keys are built. Invalidating a prefix (e.g. queryKeys.calls.all)
// refreshes every entry whose key starts with it.
import type { CallListFilters } from "../api/calls";
import type { CalendarEventsParams } from "../api/calendar";
import type { MeetingContext } from "../api/ai";
import type { ProductContext } from "../api/settings";

export const queryKeys = {
  calls: {
    all: ["calls"] as const,
    list: (filters: CallListFilters = {}) => ["calls", "list", filters] as const,
    search: (query: string, limit: number) => ["calls", "search", { query, limit }] as const,
  },
  settings: {
    all: ["settings"] as const,
    user: ["settings", "user"] as const,
  },
  ai: {
    all: ["ai"] as const,
    /** Regenerating a brief invalidates all briefs of one product and call type. */
    prepBriefsFor: (product: ProductContext | null | undefined, callType: string) =>
      ["ai", "prepBrief", productKey(product), callType] as const,
    prepBrief: (
      product: ProductContext | null | undefined,
      callType: string,
      goals: readonly string[],
      meeting: MeetingContext | null | undefined,
    ) => ["ai", "prepBrief", productKey(product), callType, goalsKey(goals), meetingKey(meeting)] as const,
  },
  calendar: {
    all: ["calendar"] as const,
    status: ["calendar", "status"] as const,
    events: (params: CalendarEventsParams = {}) => ["calendar", "events", params] as const,
  },
} as const;

export function productKey(product: ProductContext | null | undefined): string {
  if (!product?.company || !product.product) return "empty";
  return JSON.stringify({ c: product.company, p: product.product }).toLowerCase();
}

export function goalsKey(goals: readonly string[]): string {
  return goals.length > 0 ? goals.join("|") : "empty";
}

export function meetingKey(meeting: MeetingContext | null | undefined): string {
  return meeting ? `${meeting.meetingTitle}:${meeting.attendeeNames.join(",")}` : "none";
}
