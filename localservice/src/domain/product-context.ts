// What the user sells, from their settings; it shapes every answer the rules give.
export interface ProductContext {
  company?: string;
  product?: string;
  industry?: string;
  competitors?: string[];
  valueProps?: string[];
  pricing?: string;
  [field: string]: unknown;
}
