import { jsonBody, request } from "./client";
import { queryString } from "./query-string";

export type CalendarProvider = "google" | "microsoft";

export interface CalendarAttendee {
  email: string;
  name?: string;
  responseStatus: string;
  isOrganizer: boolean;
}

export interface CalendarEvent {
  id: string;
  title: string;
  description?: string;
  startTime: string;
  endTime: string;
  isAllDay: boolean;
  attendees: CalendarAttendee[];
  meetingLink?: string;
  /** "google", or another value for a Microsoft calendar. */
  provider: string;
}

export interface CalendarConnection {
  provider: CalendarProvider;
  email: string;
}

export interface CalendarEventsParams {
  days?: number;
  limit?: number;
}

export function connectCalendar(provider: CalendarProvider): Promise<{ authUrl: string }> {
  return request("/api/calendar/connect", { method: "POST", body: jsonBody({ provider }) });
}

export function getCalendarStatus(): Promise<{ connections: CalendarConnection[] }> {
  return request("/api/calendar/status");
}

export function getCalendarEvents(
  params: CalendarEventsParams = {},
): Promise<{ events: CalendarEvent[]; warnings: unknown[] }> {
  const query = queryString([
    ["days", params.days],
    ["limit", params.limit],
  ]);
  return request(`/api/calendar/events${query}`);
}

export async function disconnectCalendar(provider: CalendarProvider): Promise<void> {
  await request(`/api/calendar/disconnect${queryString([["provider", provider]])}`, { method: "DELETE" });
}
