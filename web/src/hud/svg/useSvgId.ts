import { useId } from "react";

/** A document-unique id that can stand in url(#…) references, ending in `suffix`. */
export function useSvgId(suffix: string): string {
  return `${useId().replace(/[^A-Za-z0-9_-]/g, "")}-${suffix}`;
}
