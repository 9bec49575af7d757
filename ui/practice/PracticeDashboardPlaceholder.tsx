import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: practice dashboard) replace with PracticeDashboard.
export function PracticeDashboardPlaceholder() {
  return <ScreenPlaceholder name="PracticeDashboard" />;
}
