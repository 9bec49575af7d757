import { Loader2 } from "lucide-react";

export function SplashScreen() {
  return (
    <div
      className="flex h-screen w-screen flex-col items-center justify-center gap-6 bg-background"
      role="status"
      aria-label="Zub is starting"
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-primary text-3xl font-bold text-white shadow-lg">
        Z
      </div>
      <Loader2 className="h-6 w-6 animate-spin text-muted-foreground" aria-hidden />
    </div>
  );
}
