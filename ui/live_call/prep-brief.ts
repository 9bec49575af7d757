// The AI prep brief: one cache entry per product, call type, goal texts and meeting, so editing
// a goal asks again while ticking one off does not.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { requestPrepBrief, type CallType, type MeetingContext, type PrepBrief, type PrepBriefRequest } from "../api/ai";
import type { ProductContext } from "../api/settings";
import { queryKeys } from "../shell/query-keys";
import { readPrepBrief } from "./server-answers";

export const NO_GOALS_GOAL = "Have a successful call";
export const NO_PRODUCT_MESSAGE = "Product context is required";
export const CALL_TYPES: ReadonlyArray<{ value: CallType | ""; textKey: string }> = [
  { value: "", textKey: "prepBrief.callType.general" },
  { value: "discovery", textKey: "prepBrief.callType.discovery" },
  { value: "demo", textKey: "prepBrief.callType.demo" },
  { value: "negotiation", textKey: "prepBrief.callType.negotiation" },
  { value: "follow-up", textKey: "prepBrief.callType.followUp" },
];

export interface PrepBriefInputs {
  productContext: ProductContext | null;
  callType: CallType | "";
  goalTexts: readonly string[];
  meetingContext: MeetingContext | null;
}

export const hasProduct = (product: ProductContext | null | undefined): product is ProductContext =>
  Boolean(product?.company && product.product);

// A general call (no type) keys as the empty text.
const callTypeKey = (callType: CallType | "") => callType;

/** The request body; the response language is filled in by the request itself. */
export function prepBriefBody({ productContext, callType, goalTexts, meetingContext }: PrepBriefInputs): PrepBriefRequest {
  if (!productContext) throw new Error(NO_PRODUCT_MESSAGE);
  const body: PrepBriefRequest = {
    productContext,
    goals: goalTexts.length > 0 ? [...goalTexts] : [NO_GOALS_GOAL],
  };
  if (callType) body.callType = callType;
  if (meetingContext) body.meetingContext = meetingContext;
  return body;
}

export function usePrepBrief(inputs: PrepBriefInputs, enabled: boolean) {
  const client = useQueryClient();
  const query = useQuery({
    queryKey: queryKeys.ai.prepBrief(inputs.productContext, callTypeKey(inputs.callType), inputs.goalTexts, inputs.meetingContext),
    queryFn: async (): Promise<PrepBrief | null> => readPrepBrief(await requestPrepBrief(prepBriefBody(inputs))),
    enabled: enabled && hasProduct(inputs.productContext),
  });
  const refresh = () =>
    client.invalidateQueries({ queryKey: queryKeys.ai.prepBriefsFor(inputs.productContext, callTypeKey(inputs.callType)) });
  return {
    brief: query.data ?? null,
    loading: query.isLoading,
    refreshing: query.isFetching && !query.isLoading,
    refresh,
  };
}
