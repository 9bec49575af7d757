import type { common as english } from "../en/common";
import type { SameKeysAs } from "../../text-tree";

export const common: SameKeysAs<typeof english> = {
  nav: {
    home: "Inicio",
    record: "Grabar",
    call: "Llamada",
    library: "Biblioteca",
    training: "Práctica",
    settings: "Configuración",
  },
  actions: {
    continue: "Continuar",
    back: "Atrás",
    refresh: "Actualizar",
  },
  feedback: {
    button: "Comentarios",
    title: "Enviar Comentarios",
    subtitle: "Ayúdanos a hacer Zub mejor para ti",
    category: "Categoría",
    categories: {
      bug: "Reportar Error",
      feature: "Solicitar Función",
      general: "General",
    },
    messagePlaceholder: {
      bug: "Describe qué pasó y qué esperabas...",
      feature: "Describe la función que te gustaría ver...",
      general: "Comparte tus ideas...",
    },
    messageLabel: "Tus comentarios",
    rewardHint: "Premiamos a quienes más aportan. Solo para que lo sepas.",
    submit: "Enviar Comentarios",
    submitting: "Enviando...",
    successTitle: "¡Gracias por tus comentarios!",
    successMessage: "Leemos cada mensaje y valoramos tu opinión.",
  },
};
