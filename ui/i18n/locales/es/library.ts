import type { library as english } from "../en/library";
import type { SameKeysAs } from "../../text-tree";

export const library: SameKeysAs<typeof english> = {
  title: "Biblioteca de Llamadas",
  search: {
    placeholder: "Buscar llamadas...",
  },
};
