// TODO(issue 4) replace with the app's full text resources once they land.
import { createShellI18n } from "./testing/shell-texts";

export const i18n = createShellI18n();
