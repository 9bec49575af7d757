// The bare window drawn the way the app draws its page, so it is a true floor: the app turns
// WebKit's compositing layers off (ZUB_COMPOSITING=1 brings them back), and so must the bare
// window, or the two pages differ by the layers' tiles (about 100 MiB and a start-up gap).

/** True when the app is drawn with compositing layers for this run. */
export const appComposites = process.env.ZUB_COMPOSITING === "1";

/** `env` for the bare window: the app's environment plus the same choice of layers. */
export function bareWindowEnvironment(env: Record<string, string>): Record<string, string> {
  return appComposites ? env : { ...env, WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
}

/** How both windows were drawn, for the bench's report. */
export const drawingNote = appComposites
  ? "both windows drawn with compositing layers (ZUB_COMPOSITING=1)"
  : "both windows drawn without compositing layers (the bare one with WEBKIT_DISABLE_COMPOSITING_MODE=1)";
