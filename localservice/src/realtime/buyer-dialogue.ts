// The local buyer's side of one practice conversation: it opens in character, raises the
// scenario's objections (the user's own first), follows up on what the salesperson said with
// memory of the topics already covered, warms up as objections are answered with a figure, a
// reference or a next step, and ends only when the salesperson closes or says goodbye, or the
// time runs out. No sentence is said twice in a session. Fixed rules, so tests repeat.
import {
  ENDINGS,
  INTEREST,
  NOT_YET,
  OBJECTIONS,
  PROMPTS,
  QUESTIONS,
  REACTIONS,
  SMALL_TALK,
  TOPICS,
  customObjection,
  type Topic,
} from "./buyer-lines.js";
import { greeting, type BuyerDifficulty, type BuyerProfile } from "./buyer-rules.js";

export interface BuyerTurn {
  text: string;
  /** The buyer has said goodbye; the session may end once it is spoken. */
  ended: boolean;
}

/** Objections the buyer raises, and the warmth (answer points) it needs before it buys. */
const DIFFICULTY: Record<BuyerDifficulty, { objections: number; warmAt: number }> = {
  easy: { objections: 1, warmAt: 2 },
  medium: { objections: 2, warmAt: 4 },
  hard: { objections: 3, warmAt: 7 },
};

const SIGNALS = {
  // A number, as digits or words, or a share.
  figure: /\d|\b(percent|half|twice|double|ten|twenty|thirty|fifty|hundred|thousand|por ciento|mitad|doble|diez|veinte|treinta|cincuenta|cien|mil)\b/i,
  reference: /\b(customer|customers|client|clients|case stud(y|ies)|reference|references|companies like|cliente|clientes|caso de éxito|referencia|referencias)\b/i,
  nextStep: /\b(pilot|trial|demo|next step|next week|schedule|meeting|call on|piloto|prueba|demostración|siguiente paso|próxima semana|reunión)\b/i,
  empathy: /\b(understand|fair|good question|makes sense|i hear you|entiendo|comprendo|buena pregunta|tiene sentido)\b/i,
};

const GREETING = /^(hi|hello|hey|good (morning|afternoon|evening)|hola|buenos días|buenas tardes|buenas)\b|\b(how are you|thanks for (taking|your time|making)|nice to (meet|talk)|qué tal|cómo está|gracias por (atender|su tiempo))\b/i;
const CLOSE = /\b(sign|contract|purchase|buy|move forward|go ahead|get started|shall we|can we (schedule|book|set up)|book a|firmar|contrato|comprar|seguir adelante|empezamos|podemos agendar)\b/i;
const GOODBYE = /\b(bye|goodbye|talk (to you )?later|have a (nice|good) day|adiós|hasta luego|que tenga un buen día)\b/i;

/** How well an answer to a concern did: one point per kind of evidence, one for empathy. */
export function answerPoints(said: string): number {
  const evidence = [SIGNALS.figure, SIGNALS.reference, SIGNALS.nextStep].filter((signal) => signal.test(said)).length;
  return evidence * 2 + (SIGNALS.empathy.test(said) ? 1 : 0);
}

export class BuyerDialogue {
  private readonly said = new Set<string>();
  private readonly covered = new Set<Topic>();
  private readonly objections: string[];
  private openObjection: string | null = null;
  private warmth = 0;
  private showedInterest = false;
  private followedUpLast = false;
  private turns = 0;
  private ended = false;

  constructor(private readonly buyer: BuyerProfile) {
    const own = buyer.objections.map((objection) => customObjection(buyer.language, objection));
    const scenario = OBJECTIONS[buyer.style][buyer.language];
    const count = Math.max(DIFFICULTY[buyer.difficulty].objections, own.length);
    this.objections = [...own, ...scenario].slice(0, count);
  }

  get isWarm(): boolean {
    return this.warmth >= DIFFICULTY[this.buyer.difficulty].warmAt;
  }

  opening(): string {
    return this.say(greeting(this.buyer));
  }

  /** The buyer's answer to the salesperson's turn. */
  reply(heard: string): BuyerTurn {
    if (this.ended) return { text: "", ended: true };
    const said = heard.trim();
    this.turns++;
    const language = this.buyer.language;

    if (GOODBYE.test(said)) return this.end(ENDINGS.polite[language]);
    if (CLOSE.test(said) && !this.openObjection) {
      if (this.isWarm) return this.end(ENDINGS.accept[language]);
      return this.go(this.pick(NOT_YET[language]), this.nextConcern() ?? this.question());
    }

    const parts: string[] = [];
    if (this.openObjection) {
      const points = answerPoints(said);
      this.warmth += points;
      parts.push(this.pick(REACTIONS[points >= 2 ? "strong" : points === 1 ? "partial" : "weak"][language]));
      this.openObjection = null;
    } else if (GREETING.test(said) && this.turns === 1) {
      return this.go(this.pick(SMALL_TALK[language]));
    } else {
      this.warmth += answerPoints(said) >= 2 ? 1 : 0;
    }

    // A topic the salesperson raised is followed up, but never twice running while the buyer
    // still has concerns; a warm buyer asks how to go on; otherwise the next concern, then the
    // persona's questions.
    const concernDue = this.followedUpLast && this.objections.length > 0;
    const followUp = concernDue ? null : this.followUp(said);
    this.followedUpLast = followUp !== null;
    if (followUp) parts.push(followUp);
    else if (this.isWarm && !this.showedInterest) {
      this.showedInterest = true;
      parts.push(this.pick(INTEREST[language]));
    } else parts.push(this.nextConcern() ?? this.question());
    return this.go(...parts);
  }

  /** The polite end when the session's time is up. */
  timeUp(): BuyerTurn {
    return this.end(ENDINGS.timeUp[this.buyer.language]);
  }

  private followUp(said: string): string | null {
    for (const { topic, words, ...texts } of TOPICS) {
      const match = said.match(words);
      if (!match || this.covered.has(topic)) continue;
      this.covered.add(topic);
      return this.fresh(texts[this.buyer.language].replace("{word}", match[0].toLowerCase()));
    }
    return null;
  }

  private nextConcern(): string | null {
    const objection = this.objections.shift();
    if (!objection) return null;
    this.openObjection = objection;
    return this.fresh(objection);
  }

  private question(): string {
    return this.pick([...QUESTIONS[this.buyer.style][this.buyer.language], ...PROMPTS[this.buyer.language]]);
  }

  /** The first of `options` not yet said; when all are, the last one made new. */
  private pick(options: readonly string[]): string {
    return options.find((option) => !this.said.has(option)) ?? this.fresh(options[options.length - 1]);
  }

  /** `text`, or a variant of it never said before. */
  private fresh(text: string): string {
    if (!this.said.has(text)) return text;
    const again = this.buyer.language === "es" ? "Vuelvo a" : "Back to";
    for (let n = 2; ; n++) {
      const variant = n === 2 ? `${again}: ${text}` : `${again} (${n}): ${text}`;
      if (!this.said.has(variant)) return variant;
    }
  }

  private say(text: string): string {
    this.said.add(text);
    return text;
  }

  private go(...parts: string[]): BuyerTurn {
    for (const part of parts) this.said.add(part);
    return { text: parts.join(" "), ended: false };
  }

  private end(text: string): BuyerTurn {
    this.ended = true;
    return { text: this.say(this.fresh(text)), ended: true };
  }
}
