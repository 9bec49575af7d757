import { readStored } from "../common/storage";

export type ResponseLanguage = "en" | "es";

/** The language AI texts are asked for: the stored UI language when it is "en" or "es", else "en". */
export function responseLanguage(): ResponseLanguage {
  const stored = readStored("zub_app_language");
  return stored === "es" ? "es" : "en";
}

/** Fills `responseLanguage` only where the caller left it out. */
export function withDefaultResponseLanguage<T extends { responseLanguage?: ResponseLanguage }>(body: T): T {
  return body.responseLanguage ? body : { ...body, responseLanguage: responseLanguage() };
}
