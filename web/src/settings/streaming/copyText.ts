/**
 * Puts `text` on the clipboard; false when the page may not. The asynchronous clipboard first;
 * where it is missing or refused, the selection of `field` copied the older way.
 */
export async function copyText(text: string, field: HTMLInputElement | null): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    if (!field) return false;
    field.select();
    return document.execCommand?.("copy") ?? false;
  }
}
