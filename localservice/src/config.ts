// Defaults shared by the CLI, the server and the tests. The app's development build points
// at DEFAULT_PORT (core/CMakeLists.txt), so change both together.
export const DEFAULT_PORT = 47800;
export const PORT_ENV_VAR = "ZUB_LOCALSERVICE_PORT";
export const HOST = "127.0.0.1";

/** The web view's origin; the only origin allowed to call the Service API by default. */
export const APP_ORIGIN = "app://localhost";

export { MAX_BODY_BYTES } from "./domain/limits.js";

export const DATABASE_FILE_NAME = "zub.sqlite3";
export const IN_MEMORY = ":memory:";
