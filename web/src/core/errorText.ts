/** The message of a failure, whatever was thrown (host errors arrive as plain strings). */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}
