// An error that carries the HTTP status and the text the client shows the user.
export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const badRequest = (message: string) => new HttpError(400, message);
export const notFound = (message: string) => new HttpError(404, message);
export const unauthorized = (message = "Not authenticated. Sign in to Zub again.") =>
  new HttpError(401, message);
