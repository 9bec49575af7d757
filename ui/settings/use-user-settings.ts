// The settings query other screens read the user's settings through. The policy (fresh 5 s,
// kept 5 min) is registered on the key in the shell's query client.
import { useQuery } from "@tanstack/react-query";
import { getUserSettings, type ProductContext, type UserSettings } from "../api/settings";
import { queryKeys } from "../shell/query-keys";

export const userSettingsQuery = {
  queryKey: queryKeys.settings.user,
  queryFn: async (): Promise<UserSettings> => (await getUserSettings()).settings,
};

export function useUserSettings() {
  return useQuery(userSettingsQuery);
}

/** Only the product context, or null when the user has none yet. */
export function useProductContext(): ProductContext | null {
  const { data } = useQuery({ ...userSettingsQuery, select: (settings) => settings.productContext ?? null });
  return data ?? null;
}
