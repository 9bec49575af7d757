/** A grey placeholder block while a practice screen loads. */
export function Skeleton({ className = "" }: { className?: string }) {
  return <div className={`animate-pulse rounded-xl bg-muted ${className}`} />;
}

export function TwoColumnSkeleton({ heroHeight = "h-32" }: { heroHeight?: string }) {
  return (
    <div className="mx-auto w-full max-w-6xl space-y-6 p-6" aria-busy="true">
      <Skeleton className={heroHeight} />
      <div className="grid gap-6 lg:grid-cols-3">
        <Skeleton className="h-96 lg:col-span-2" />
        <Skeleton className="h-96" />
      </div>
    </div>
  );
}
