// What one practice call is set up with, and the buyer's label that every part of the call
// (speaker mapping, coaching, insights) uses, so buyer lines are recognised everywhere.
import type { Difficulty, ScenarioType } from "../api/training";
import { BUYER_PERSONAS } from "./buyer-personas";

export interface TrainingScenario {
  type: ScenarioType;
  difficulty: Difficulty;
  buyerName?: string;
  buyerCompany?: string;
  buyerRole?: string;
  customObjections?: string[];
  customScenarioDescription?: string;
}

export const USER_SPEAKER = "user";
export const BUYER_SPEAKER = "ai";
export const USER_LABEL = "You";

export function buyerLabel(scenario: TrainingScenario): string {
  return scenario.buyerName || BUYER_PERSONAS[scenario.type].name;
}
