import type { UserRow } from "../store/users.js";
import { hasCompleteProductContext, type UserSettings } from "../store/settings.js";

/** The user as the app stores it after sign-in. */
export function toUserRecord(user: UserRow, settings: UserSettings) {
  return {
    id: user.id,
    name: user.name,
    email: user.email,
    ...(user.image_url ? { imageUrl: user.image_url } : {}),
    hasProductContext: hasCompleteProductContext(settings),
  };
}
