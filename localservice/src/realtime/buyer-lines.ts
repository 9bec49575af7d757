// What the local buyer can say, per language: its objections per scenario, the topics a
// salesperson may raise with the buyer's follow-up on each, reactions to an answer, and the
// ways a call ends. The dialogue engine (buyer-dialogue.ts) picks from these.
import type { BuyerLanguage, BuyerStyle } from "./buyer-rules.js";

type Texts = Record<BuyerLanguage, string[]>;

/** The concerns each buyer raises on its own, strongest first. */
export const OBJECTIONS: Record<BuyerStyle, Texts> = {
  skeptical: {
    en: ["I have heard big promises before and they rarely hold up.", "How do I know this works for a company like ours?", "Your claims sound good, but where is the proof?"],
    es: ["He oído grandes promesas antes y casi nunca se cumplen.", "¿Cómo sé que esto funciona para una empresa como la nuestra?", "Lo que dice suena bien, pero ¿dónde está la prueba?"],
  },
  technical: {
    en: ["I worry about how this fits into our existing systems.", "Security reviews here take months; what will our team find?", "I am not sure it will scale with our data volumes."],
    es: ["Me preocupa cómo encaja esto con nuestros sistemas actuales.", "Aquí las revisiones de seguridad duran meses; ¿qué encontrará nuestro equipo?", "No tengo claro que escale con nuestro volumen de datos."],
  },
  budget: {
    en: ["Honestly, this looks more expensive than what we pay today.", "Our budget for this year is already committed.", "A cheaper tool could do most of this for us."],
    es: ["Sinceramente, esto parece más caro que lo que pagamos hoy.", "Nuestro presupuesto de este año ya está comprometido.", "Una herramienta más barata podría hacer casi todo esto."],
  },
  executive: {
    en: ["I only have a few minutes, so why should this matter to me?", "My team has too many projects already.", "I need to see the business impact, not features."],
    es: ["Solo tengo unos minutos, así que ¿por qué debería importarme esto?", "Mi equipo ya tiene demasiados proyectos.", "Necesito ver el impacto en el negocio, no funciones."],
  },
  comparison: {
    en: ["We are already talking to two of your competitors.", "The other vendor offered us a longer free trial.", "From here your product looks much like the others."],
    es: ["Ya estamos hablando con dos de sus competidores.", "El otro proveedor nos ofreció una prueba gratuita más larga.", "Desde aquí su producto parece muy similar a los demás."],
  },
  custom: {
    en: ["I am not convinced we need this right now.", "Changing tools is a big effort for my team.", "I would need to justify this to my manager."],
    es: ["No estoy convencido de que lo necesitemos ahora.", "Cambiar de herramienta es un gran esfuerzo para mi equipo.", "Tendría que justificar esto ante mi jefe."],
  },
};

/** Asked when nothing the salesperson said calls for a follow-up, in the buyer's character. */
export const QUESTIONS: Record<BuyerStyle, Texts> = {
  skeptical: {
    en: ["Do you have a case study that proves that?", "Which customers like us can I call as a reference?", "What happens if it does not deliver?"],
    es: ["¿Tiene un caso de éxito que lo demuestre?", "¿Qué clientes como nosotros puedo llamar como referencia?", "¿Qué pasa si no da resultado?"],
  },
  technical: {
    en: ["How does it integrate with our current systems?", "How do you handle security and data access?", "What does the architecture look like?"],
    es: ["¿Cómo se integra con nuestros sistemas actuales?", "¿Cómo gestionan la seguridad y el acceso a los datos?", "¿Cómo es la arquitectura?"],
  },
  budget: {
    en: ["What does it cost per year?", "What return on investment should we expect?", "Is there any room on the price?"],
    es: ["¿Cuánto cuesta al año?", "¿Qué retorno de la inversión podemos esperar?", "¿Hay margen en el precio?"],
  },
  executive: {
    en: ["Give me the bottom line.", "What does this change for my team this quarter?", "Who else at my level uses it?"],
    es: ["Vaya al grano, por favor.", "¿Qué cambia esto para mi equipo este trimestre?", "¿Quién más a mi nivel lo usa?"],
  },
  comparison: {
    en: ["What makes you different from the other vendors we are looking at?", "Why should we pick you over a competitor?", "What do your customers say they miss?"],
    es: ["¿Qué los diferencia de los otros proveedores que estamos viendo?", "¿Por qué elegirlos a ustedes y no a la competencia?", "¿Qué echan de menos sus clientes?"],
  },
  custom: {
    en: ["Can you tell me more about how it works?", "Who on my team would use it day to day?", "How long does it take to get started?"],
    es: ["¿Puede contarme más sobre cómo funciona?", "¿Quién de mi equipo lo usaría a diario?", "¿Cuánto se tarda en empezar?"],
  },
};

export type Topic = "price" | "roi" | "integration" | "security" | "reference" | "competitor" | "timeline" | "pilot" | "team" | "support";

/** Words that put a topic on the table, and the buyer's follow-up; `{word}` is the word heard. */
export const TOPICS: { topic: Topic; words: RegExp; en: string; es: string }[] = [
  { topic: "price", words: /\b(price|pricing|cost|costs|budget|expensive|cheap|precio|coste|costo|presupuesto)\b/i, en: "You mentioned {word}. How is it billed?", es: "Ha mencionado {word}. ¿Cómo se factura?" },
  { topic: "roi", words: /\b(roi|return|save|saves|saving|savings|pays|payback|ahorro|ahorra|retorno)\b/i, en: "You said it would {word}. How did you measure that for other customers?", es: "Ha dicho que {word}. ¿Cómo lo midieron con otros clientes?" },
  { topic: "integration", words: /\b(integrate|integration|integrations|api|crm|salesforce|hubspot|integra|integración)\b/i, en: "On {word}: which systems do you connect to out of the box?", es: "Sobre {word}: ¿con qué sistemas se conecta sin desarrollo?" },
  { topic: "security", words: /\b(security|secure|encryption|compliance|gdpr|soc|seguridad|cifrado)\b/i, en: "You brought up {word}. Do you have a certification my team can review?", es: "Ha sacado el tema de {word}. ¿Tienen una certificación que mi equipo pueda revisar?" },
  { topic: "reference", words: /\b(customer|customers|client|clients|case|reference|references|cliente|clientes|caso|referencia)\b/i, en: "Those {word} sound interesting. Are any of them in our industry?", es: "Esos {word} suenan interesantes. ¿Alguno es de nuestro sector?" },
  { topic: "competitor", words: /\b(competitor|competitors|alternative|alternatives|vendor|vendors|competencia|proveedor|proveedores)\b/i, en: "Since you raised {word}: what do they do better than you?", es: "Ya que habla de {word}: ¿qué hacen ellos mejor que ustedes?" },
  { topic: "timeline", words: /\b(weeks|week|month|months|implementation|onboarding|rollout|semanas|semana|meses|implantación)\b/i, en: "About the {word}: what would you need from my side to keep to that?", es: "Sobre {word}: ¿qué necesitaría de mi parte para cumplir ese plazo?" },
  { topic: "pilot", words: /\b(demo|trial|pilot|test|prueba|piloto|demostración)\b/i, en: "A {word} could work. How long would it take to set up, and who would run it?", es: "Un {word} podría funcionar. ¿Cuánto tardaría en ponerse en marcha y quién lo llevaría?" },
  { topic: "team", words: /\b(team|teams|users|people|staff|equipo|usuarios|personas)\b/i, en: "How much training would my {word} need?", es: "¿Cuánta formación necesitaría mi {word}?" },
  { topic: "support", words: /\b(support|help|service|soporte|ayuda|servicio)\b/i, en: "What does your {word} look like when something breaks at night?", es: "¿Cómo es su {word} cuando algo falla de noche?" },
];

/** The buyer's reaction to an answer to its concern, by how good the answer was. */
export const REACTIONS: Record<"strong" | "partial" | "weak", Texts> = {
  strong: {
    en: ["That is concrete, thank you.", "Good, that answers my concern.", "That helps a lot.", "Fair enough, that is convincing."],
    es: ["Eso es concreto, gracias.", "Bien, eso responde a mi duda.", "Eso ayuda mucho.", "De acuerdo, eso convence."],
  },
  partial: {
    en: ["That is a start.", "I see your point.", "Maybe, but I am not fully there.", "Okay, that is something."],
    es: ["Es un comienzo.", "Entiendo su punto.", "Quizá, pero no del todo.", "Vale, algo es algo."],
  },
  weak: {
    en: ["That does not really answer my concern.", "I still do not see it.", "Hmm, that sounds like a sales line.", "You did not really address that."],
    es: ["Eso no responde realmente a mi duda.", "Sigo sin verlo.", "Mmm, eso suena a frase de vendedor.", "No ha respondido a eso."],
  },
};

/** Said when the salesperson only greets: friendly, in character, never a goodbye. */
export const SMALL_TALK: Texts = {
  en: ["Doing well, thanks. I have about fifteen minutes, so what did you want to show me?", "Glad we could make the time. Where would you like to start?"],
  es: ["Bien, gracias. Tengo unos quince minutos, así que ¿qué quería enseñarme?", "Me alegro de que hayamos encontrado un hueco. ¿Por dónde quiere empezar?"],
};

/** The buyer warming up: asked once it is convinced, before the salesperson closes. */
export const INTEREST: Texts = {
  en: ["I am warming up to this. What would the next steps be?", "This could work for us. What would you suggest we do next?"],
  es: ["Esto empieza a convencerme. ¿Cuáles serían los siguientes pasos?", "Esto podría funcionarnos. ¿Qué propone que hagamos ahora?"],
};

/** The salesperson closed before the buyer was ready. */
export const NOT_YET: Texts = {
  en: ["I am not ready to commit yet.", "Slow down, I still have doubts.", "Before any next step, I need more."],
  es: ["Todavía no estoy listo para comprometerme.", "Vaya más despacio, aún tengo dudas.", "Antes de dar un paso más, necesito más."],
};

/** Filler that keeps the conversation going once the buyer has asked everything. */
export const PROMPTS: Texts = {
  en: ["Go on, I am listening.", "What else should I know?", "Tell me more about that.", "And how would that look for us?", "Is there anything I have not asked that I should?"],
  es: ["Siga, le escucho.", "¿Qué más debería saber?", "Cuénteme más.", "¿Y cómo sería eso para nosotros?", "¿Hay algo que no haya preguntado y debería?"],
};

export const ENDINGS: Record<"accept" | "polite" | "timeUp", Record<BuyerLanguage, string>> = {
  accept: {
    en: "All right, let us do it. Send me the details and an invite for the next step.",
    es: "De acuerdo, hagámoslo. Envíeme los detalles y una invitación para el siguiente paso.",
  },
  polite: {
    en: "Thanks for your time. Send me a summary and I will think about it.",
    es: "Gracias por su tiempo. Envíeme un resumen y lo pensaré.",
  },
  timeUp: {
    en: "I am afraid I have to jump to another meeting. Send me a summary and we will talk again.",
    es: "Me temo que tengo que irme a otra reunión. Envíeme un resumen y volvemos a hablar.",
  },
};

/** An objection in the buyer's words, introducing one the user set up for the session. */
export function customObjection(language: BuyerLanguage, objection: string): string {
  return language === "es" ? `Una preocupación que tengo: ${objection}` : `One concern I have: ${objection}`;
}
