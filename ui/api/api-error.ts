/** A refusal from the Service API: `message` is shown to the user, `status` is the HTTP status (401 when signed out). */
export class APIError extends Error {
  readonly status: number;

  constructor(message: string, status: number) {
    super(message);
    this.name = "APIError";
    this.status = status;
  }
}

export function isAPIError(error: unknown): error is APIError {
  return error instanceof APIError;
}
