// The shape of one namespace's texts: nested groups whose leaves are texts.
export interface TextTree {
  [key: string]: string | TextTree;
}

// The Spanish resources are typed from the English ones, so a key added to one language
// and not the other fails to compile.
export type SameKeysAs<T> = { [K in keyof T]: T[K] extends string ? string : SameKeysAs<T[K]> };

// Every leaf of a tree as a dot path and its text, in declaration order.
export function flattenTexts(tree: TextTree, prefix = ""): Array<[path: string, text: string]> {
  return Object.entries(tree).flatMap(([key, value]) => {
    const path = prefix ? `${prefix}.${key}` : key;
    return typeof value === "string" ? [[path, value] as [string, string]] : flattenTexts(value, path);
  });
}
