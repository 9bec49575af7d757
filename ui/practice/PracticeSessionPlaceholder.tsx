import { useParams } from "react-router-dom";
import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: practice dashboard) replace with PracticeSessionDetail.
export function PracticeSessionPlaceholder() {
  const { id } = useParams();
  return <ScreenPlaceholder name="PracticeSessionDetail" detail={id} />;
}
