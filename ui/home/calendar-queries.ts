// The calendar's cached requests: the next meeting for the home screen and the connection
// status for the settings panel. Their freshness, polling and focus refetch are set once in
// the query client, by key.
import { useQuery } from "@tanstack/react-query";
import { getCalendarEvents, getCalendarStatus, type CalendarEvent, type CalendarConnection } from "../api/calendar";
import { queryKeys } from "../shell/query-keys";
import { meetingTimes } from "./meeting-time";

export const NEXT_MEETING_PARAMS = { days: 1, limit: 1 } as const;

export interface NextMeeting {
  /** The first event whose start can be read; a failed request reads as no meeting. */
  event: CalendarEvent | null;
  /** The first answer (or failure) is still awaited, so the card's content is not known yet. */
  pending: boolean;
}

export function useNextMeeting(): NextMeeting {
  const query = useQuery({
    queryKey: queryKeys.calendar.events(NEXT_MEETING_PARAMS),
    queryFn: () => getCalendarEvents(NEXT_MEETING_PARAMS),
  });
  const events = query.data?.events;
  const pending = query.isPending && !query.isError;
  if (query.isError || !Array.isArray(events)) return { event: null, pending };
  return { event: events.find((event) => event && typeof event === "object" && meetingTimes(event) !== null) ?? null, pending: false };
}

export function useCalendarStatus() {
  return useQuery({
    queryKey: queryKeys.calendar.status,
    queryFn: async (): Promise<CalendarConnection[]> => {
      const { connections } = await getCalendarStatus();
      return Array.isArray(connections) ? connections : [];
    },
  });
}
