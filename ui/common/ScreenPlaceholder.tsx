/** Stands in for a screen that is still being built, so its route can already be reached. */
export function ScreenPlaceholder({ name, detail }: { name: string; detail?: string }) {
  return (
    <section className="flex flex-1 flex-col items-center justify-center gap-2 p-10 text-center">
      <h1 className="text-2xl font-semibold">{name}</h1>
      {detail && <p className="text-sm text-muted-foreground">{detail}</p>}
    </section>
  );
}
