import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: settings) replace with SettingsScreen.
export function SettingsPlaceholder() {
  return <ScreenPlaceholder name="SettingsScreen" />;
}
