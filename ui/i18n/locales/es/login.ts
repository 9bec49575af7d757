import type { login as english } from "../en/login";
import type { SameKeysAs } from "../../text-tree";

export const login: SameKeysAs<typeof english> = {
  features: {
    transcription: {
      title: "Transcripción en Tiempo Real",
      description: "Cada palabra capturada mientras hablas",
    },
    insights: {
      title: "Análisis con IA",
      description: "Detecta señales de compra, objeciones y más",
    },
    actions: {
      title: "Acciones Inteligentes",
      description: "No vuelvas a olvidar un seguimiento",
    },
  },
  tagline: {
    line1: "Tu Coach de IA para",
    line2: "cada llamada de ventas",
  },
  description:
    "Transcripción en tiempo real, análisis inteligentes y seguimientos automáticos. Cierra más ventas con menos esfuerzo.",
  trustedBy: "Más de 1.000 equipos de ventas en todo el mundo confían en nosotros",
  welcome: {
    title: "Bienvenido de nuevo",
    description: "Inicia sesión para empezar a grabar tus llamadas",
  },
  signIn: "Inicia sesión con tu cuenta",
  signUp: "Regístrate gratis",
  noAccount: "¿No tienes una cuenta?",
  openingBrowser: "Abriendo el navegador",
  completeSignIn: "Completa el inicio de sesión en tu navegador y luego vuelve aquí.",
  legal: {
    agreement: "Al iniciar sesión, aceptas nuestros",
    terms: "Términos",
    and: "y",
    privacy: "Política de Privacidad",
  },
  accountSwitch: {
    title: "¿Cambiar a {{email}}?",
    description: "Un inicio de sesión desde tu navegador es para {{email}}. Has iniciado sesión como {{current}}. Las llamadas que grabes después de cambiar se guardarán en {{email}}.",
    stay: "Seguir como {{current}}",
    confirm: "Cambiar de cuenta",
  },
};
