import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: call library) replace with CallLibraryScreen.
export function CallLibraryPlaceholder() {
  return <ScreenPlaceholder name="CallLibraryScreen" />;
}
