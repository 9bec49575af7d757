import { Component, type ErrorInfo, type ReactNode } from "react";
import { currentLanguage } from "../i18n/i18n";
import { shellText } from "./shell-texts";

interface State {
  failed: boolean;
}

/** A last line of defence: a fault in a screen shows a way out instead of a blank window or a stack trace. */
export class AppErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error("[App] Unexpected error:", error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const language = currentLanguage();
    return (
      <div role="alert" className="flex h-screen flex-col items-center justify-center gap-4 p-8 text-center">
        <h1 className="text-xl font-semibold">{shellText(language, "failedTitle")}</h1>
        <p className="max-w-md text-sm opacity-70">{shellText(language, "failedBody")}</p>
        <button
          type="button"
          className="rounded-lg bg-primary px-4 py-2 text-sm font-medium text-primary-foreground"
          onClick={() => window.location.replace("/")}
        >
          {shellText(language, "reload")}
        </button>
      </div>
    );
  }
}
