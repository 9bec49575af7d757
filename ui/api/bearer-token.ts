// The bearer token the next Service API request carries, read afresh at every request. The
// sign-in code keeps it current (ui/auth writes it); the client only reads it, so the client
// never depends on how or where sign-in stores the token.

export class TokenCell {
  private value: string | null = null;

  current(): string | null {
    return this.value;
  }

  set(token: string | null): void {
    this.value = token;
  }
}

/** The token of the signed-in user for every Service API call. */
export const bearerToken = new TokenCell();
