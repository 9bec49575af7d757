import { useParams } from "react-router-dom";
import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: call detail) replace with CallDetailScreen.
export function CallDetailPlaceholder() {
  const { id } = useParams();
  return <ScreenPlaceholder name="CallDetailScreen" detail={id} />;
}
