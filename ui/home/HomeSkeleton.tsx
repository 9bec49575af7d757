import { useUiLanguage } from "../i18n/use-ui-language";
import { homeText } from "./home-texts";

/** Grey blocks in the shape of the screen while the call list loads. */
export function HomeSkeleton() {
  const language = useUiLanguage();
  return (
    <div aria-busy="true" aria-label={homeText(language, "loading")} className="space-y-4">
      <div className="h-24 animate-pulse rounded-2xl bg-muted" />
      <div className="grid grid-cols-12 gap-4">
        <div className="col-span-5 h-64 animate-pulse rounded-2xl bg-muted" />
        <div className="col-span-7 h-64 animate-pulse rounded-2xl bg-muted" />
      </div>
      <div className="h-40 animate-pulse rounded-2xl bg-muted" />
    </div>
  );
}
