import type { home as english } from "../en/home";
import type { SameKeysAs } from "../../text-tree";

export const home: SameKeysAs<typeof english> = {
  greeting: {
    morning: "Buenos días",
    afternoon: "Buenas tardes",
    evening: "Buenas noches",
  },
  hero: {
    startRecording: "Iniciar Grabación",
    orPressR: "o presiona R",
  },
  weekly: {
    title: "Esta Semana",
    talk: "habla",
    calls: "llamadas",
    goals: "objetivos",
  },
  aiTips: {
    excellentGoals: "¡Excelente cumplimiento de objetivos esta semana! Tu enfoque estructurado está dando frutos.",
    noCalls: "No hay llamadas grabadas esta semana. Empieza a registrar tus llamadas para recibir recomendaciones personalizadas.",
    overdueActions:
      "Tienes varias acciones vencidas. Considera reservar tiempo para completarlas antes de tu próxima llamada.",
    keepTracking: "Sigue registrando tus llamadas para desbloquear consejos de coaching personalizados.",
  },
  recentCalls: {
    noCalls: "Aún No Hay Llamadas",
    startRecording: "Empieza a grabar llamadas para crear tu biblioteca y desbloquear análisis con IA",
  },
  briefing: {
    overdueActions: "Tienes {{count}} acción vencida",
    overdueActionsPlural: "Tienes {{count}} acciones vencidas",
    greatWeek: "¡Gran semana - {{percent}}% de objetivos cumplidos!",
    pendingActions: "{{count}} acciones pendientes. ¡Es hora de avanzar!",
    clearSchedule: "Tu agenda está libre. Es el momento perfecto para dar seguimiento a tratos pendientes.",
    letsGo: "¡Vamos con todo!",
  },
  chat: {
    title: "Inteligencia de Ventas",
    placeholder: "Pregunta sobre tus patrones de venta...",
    emptyPrompt: "Pregúntame sobre tus patrones de venta, comentarios del producto y estrategia...",
    q1: "¿Por qué los prospectos no compran? ¿Cuáles son las principales objeciones?",
    q2: "¿Qué funciones piden más los prospectos?",
    q3: "Según mis llamadas, ¿qué deberíamos construir a continuación?",
    q4: "¿Qué llamadas tuvieron la mejor salud del trato y por qué?",
    q5: "¿Qué estrategia de ventas debería seguir según mis datos?",
  },
};
