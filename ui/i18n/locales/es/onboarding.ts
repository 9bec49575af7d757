import type { onboarding as english } from "../en/onboarding";
import type { SameKeysAs } from "../../text-tree";

export const onboarding: SameKeysAs<typeof english> = {
  title: "Configuremos tu Zub",
  subtitle: "Cuéntanos qué vendes para que podamos darte coaching personalizado.",
  steps: {
    company: {
      title: "Tu Empresa",
      description: "Cuéntanos dónde trabajas",
    },
    product: {
      title: "Qué Vendes",
      description: "Describe tu producto o servicio",
    },
    competition: {
      title: "Competencia",
      description: "¿Contra quién compites?",
    },
    strengths: {
      title: "Tus Fortalezas",
      description: "¿Qué te hace destacar?",
    },
  },
  fields: {
    companyName: "Nombre de la Empresa",
    companyPlaceholder: "p. ej., Acme Corp",
    industry: "Industria",
    industryPlaceholder: "p. ej., SaaS, Salud, Finanzas",
    productDescription: "Descripción del Producto/Servicio",
    productPlaceholder: "p. ej., Vendemos software de gestión de proyectos para equipos de construcción...",
    moreDetail: "Más detalle = mejor coaching",
    pricing: "Precios",
    pricingPlaceholder: "p. ej., $99/mes, $10k-50k anuales",
    addCompetitor: "Añadir competidor",
    competitorAlert: "Te avisaremos cuando aparezcan en tus llamadas",
    addValueProp: "Añadir propuesta de valor",
    valuePropRequired: "Se requiere al menos una — nos ayuda a orientarte sobre qué destacar",
  },
  preview: {
    title: "Vista Previa del Coach de IA",
    subtitle: "Esto es lo que sabrá tu coach de IA:",
    yourCompany: "Tu empresa: {{name}}",
    productDetails: "Los detalles de tu producto/servicio",
    competitors: "{{count}} competidores a vigilar",
    valueProps: "{{count}} propuestas de valor clave",
    fillForm: "Completa el formulario para ver lo que aprenderá tu IA",
    enables: "Esto permite:",
    competitorAlerts: "Alertas de Competidores",
    competitorAlertsDesc: "Aviso inmediato cuando se mencione a la competencia",
    objectionHandling: "Manejo de Objeciones",
    objectionHandlingDesc: "Respuestas guiadas ante el rechazo",
    valuePropCoaching: "Coaching de Propuesta de Valor",
    valuePropCoachingDesc: "Recordatorios para resaltar tus fortalezas",
  },
  celebration: {
    title: "¡Todo listo!",
    subtitle: "Tu coach de IA está listo para ayudarte a cerrar ventas",
  },
  actions: {
    continue: "Continuar",
    back: "Atrás",
    completeSetup: "Completar Configuración",
    skipForNow: "Omitir por ahora",
    saving: "Guardando...",
  },
  errors: {
    saveFailed: "No se pudo guardar. Por favor intenta de nuevo.",
  },
};
