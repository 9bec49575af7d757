import type { training as english } from "../en/training";
import type { SameKeysAs } from "../../text-tree";

export const training: SameKeysAs<typeof english> = {
  title: "Modo Práctica",
  subtitle: "Practica tu presentación con compradores de IA",
  skills: {
    discovery: "Descubrimiento",
    objectionHandling: "Manejo de Objeciones",
    valueArticulation: "Comunicación de Valor",
    rapport: "Empatía",
    closing: "Cierre",
    listening: "Escucha Activa",
  },
  scenario: {
    title: "Elige tu Escenario",
    skeptical: {
      name: "Comprador Escéptico",
      description: "Necesita pruebas de cada afirmación. Cuestiona las suposiciones.",
    },
    technical: {
      name: "Comprador Técnico",
      description: "Preguntas técnicas profundas sobre arquitectura y seguridad.",
    },
    budget: {
      name: "Enfocado en Presupuesto",
      description: "Cuida cada gasto. Quiere ROI y presiona por descuentos.",
    },
    executive: {
      name: "Ejecutivo Ocupado",
      description: "Directivo sin tiempo. Quiere ir al grano rápido.",
    },
    comparison: {
      name: "Comparador de Opciones",
      description: "Evalúa varios proveedores. Lo compara todo.",
    },
    custom: {
      name: "Escenario Personalizado",
      description: "Define tu propio perfil de comprador y sus objeciones.",
    },
  },
  difficulty: {
    title: "Nivel de Dificultad",
    easy: { name: "Fácil" },
    medium: { name: "Medio" },
    hard: { name: "Difícil" },
  },
  start: {
    button: "Iniciar Llamada de Práctica",
    loading: "Iniciando...",
  },
  hero: {
    recommended: "Prueba el recomendado: {{scenario}}",
  },
  custom: {
    objections: "Objeciones Personalizadas (opcional)",
    placeholder: "Escribe las objeciones que debe plantear el comprador, una por línea...",
  },
  stats: {
    sessions: "Sesiones",
    avgScore: "Puntuación Media",
    weeklyGoal: "Meta Semanal",
    streakDays: "{{count}} día de racha",
    streakDays_plural: "{{count}} días de racha",
  },
  history: {
    title: "Sesiones Recientes",
    viewAll: "Ver todo",
    empty: {
      title: "¿Listo para practicar?",
      description: "Tu primera sesión dura solo 5 minutos. ¡Elige un escenario y empieza a mejorar!",
    },
  },
  progress: {
    title: "Progreso de Habilidades",
    sessionsLabel: "sesiones",
    scoreTrend: "Puntuaciones Recientes",
    skills: "Habilidades",
    strength: "Fortaleza",
    focusArea: "Área de Enfoque",
    recommendations: {
      firstSession: "¡Inicia tu primera sesión de práctica para recibir recomendaciones personalizadas!",
      moreSessions: "Completa algunas sesiones más para desbloquear el análisis detallado de habilidades.",
      focusArea: 'Enfócate en {{skill}} - prueba el escenario "Comprador Escéptico" para practicar.',
      excellent: "¡Excelente trabajo! Prueba niveles de dificultad más altos para seguir mejorando.",
      keepPracticing: "¡Sigue practicando! La constancia es clave para dominar las conversaciones de ventas.",
    },
  },
  onboarding: {
    title: "¿Quieres probar una llamada de práctica?",
    description:
      "Pon a prueba tu presentación con un comprador de IA antes de tu primera llamada real. Recibe comentarios sobre qué mejorar.",
    tryIt: "Probar una Llamada de Práctica",
    skip: "Omitir por ahora",
  },
  detail: {
    backToTraining: "Volver a Práctica",
    practiceAgain: "Practicar de Nuevo",
    summary: "Resumen de la Sesión",
    strengths: "Lo Que Hiciste Bien",
    areasToImprove: "Áreas de Mejora",
    suggestions: "Prueba esto:",
    keyMoments: "Momentos Clave",
    skillBreakdown: "Desglose de Habilidades",
    nextSteps: "Práctica Sugerida",
    transcript: "Transcripción Completa",
    you: "Tú",
    buyer: "Comprador IA",
    tryAgain: "Intentar de Nuevo",
    error: {
      title: "Sesión No Encontrada",
      description: "No se pudo cargar esta sesión de práctica.",
      retry: "Intentar de Nuevo",
    },
    noAnalysis: {
      title: "Análisis No Disponible",
      description:
        "Esta sesión fue demasiado corta o no se pudo completar el análisis. Prueba una sesión de práctica más larga para recibir comentarios detallados.",
    },
  },
};
