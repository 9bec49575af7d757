// Calendar providers a user can connect, and one connection.
export const CALENDAR_PROVIDERS = ["google", "microsoft"] as const;
export type CalendarProvider = (typeof CALENDAR_PROVIDERS)[number];

export interface CalendarConnection {
  provider: CalendarProvider;
  email: string;
}
