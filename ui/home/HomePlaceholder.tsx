import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: home dashboard) replace with HomeDashboard.
export function HomePlaceholder() {
  return <ScreenPlaceholder name="HomeDashboard" />;
}
