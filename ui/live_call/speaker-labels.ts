// What a speaker is called on screen, and the mappings made from the server's role answer.
import type { SpeakerMapping } from "../api/call-types";

export function speakerLabel(mappings: readonly SpeakerMapping[], speakerId: string): string {
  const mapped = mappings.find((mapping) => mapping.speakerId === speakerId)?.label;
  if (mapped) return mapped;
  const numbered = /^spk_(\d+)$/.exec(speakerId);
  // The engine counts speakers from 0; people count from 1.
  if (numbered) return `Speaker ${Number(numbered[1]) + 1}`;
  return `Speaker ${speakerId}`;
}

export interface SpeakerRoleAnswer {
  speakerId: string;
  role: string;
}

export function mappingsFromRoles(roles: readonly SpeakerRoleAnswer[]): SpeakerMapping[] {
  return roles.map(({ speakerId, role }) => ({
    speakerId,
    label: role === "seller" ? "You" : role === "buyer" ? "Prospect" : `Speaker ${speakerId}`,
    isUser: role === "seller",
  }));
}
