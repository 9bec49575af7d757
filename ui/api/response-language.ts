import { responseLanguage, type ResponseLanguage } from "../i18n/languages";

export { responseLanguage, type ResponseLanguage };

/** Fills `responseLanguage` only where the caller left it out. */
export function withDefaultResponseLanguage<T extends { responseLanguage?: ResponseLanguage }>(body: T): T {
  return body.responseLanguage ? body : { ...body, responseLanguage: responseLanguage() };
}
