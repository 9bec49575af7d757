// Counts the renders of chosen components, for tests that check what a change redraws. A
// test wraps a module's component with `counted` in a vi.mock factory; a memoised component
// stays memoised, so a count means React really drew it again.
import { memo, type ComponentType, type MemoExoticComponent, type ReactNode } from "react";

const renders = new Map<string, number>();

export function renderCounts(): Record<string, number> {
  return Object.fromEntries(renders);
}

export function resetRenderCounts(): void {
  renders.clear();
}

type Drawn<P> = ComponentType<P> | MemoExoticComponent<ComponentType<P>>;

/** The component, counting each render under `name` (a function of the props, to count per item). */
export function counted<P extends object>(name: string | ((props: P) => string), component: Drawn<P>): Drawn<P> {
  const asMemo = component as Partial<MemoExoticComponent<ComponentType<P>>> & { compare?: (before: P, after: P) => boolean };
  const memoised = typeof component === "object" && asMemo.type !== undefined;
  const draw = (memoised ? asMemo.type : component) as (props: P) => ReactNode;
  const Counting = (props: P) => {
    const key = typeof name === "function" ? name(props) : name;
    renders.set(key, (renders.get(key) ?? 0) + 1);
    return draw(props);
  };
  return memoised ? memo(Counting, asMemo.compare ?? undefined) : Counting;
}
