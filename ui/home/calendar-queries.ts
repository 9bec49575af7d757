// The calendar's cached requests: the next meeting for the home screen and the connection
// status for the settings panel. Their freshness, polling and focus refetch are set once in
// the query client, by key.
import { useQuery } from "@tanstack/react-query";
import { getCalendarEvents, getCalendarStatus, type CalendarEvent, type CalendarConnection } from "../api/calendar";
import { queryKeys } from "../shell/query-keys";
import { meetingTimes } from "./meeting-time";

export const NEXT_MEETING_PARAMS = { days: 1, limit: 1 } as const;

/** The first event whose start can be read; a failed request reads as no meeting. */
export function useNextMeeting(): CalendarEvent | null {
  const query = useQuery({
    queryKey: queryKeys.calendar.events(NEXT_MEETING_PARAMS),
    queryFn: () => getCalendarEvents(NEXT_MEETING_PARAMS),
  });
  const events = query.data?.events;
  if (query.isError || !Array.isArray(events)) return null;
  return events.find((event) => event && typeof event === "object" && meetingTimes(event) !== null) ?? null;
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
