import { useSearchParams } from "react-router-dom";
import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: live call screen) replace with LiveCallScreen.
export function LiveCallPlaceholder() {
  const [query] = useSearchParams();
  return <ScreenPlaceholder name="LiveCallScreen" detail={query.get("mode") === "training" ? "training" : undefined} />;
}
