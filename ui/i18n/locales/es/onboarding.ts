import type { onboarding as english } from "../en/onboarding";
import type { SameKeysAs } from "../../text-tree";

export const onboarding: SameKeysAs<typeof english> = {};
