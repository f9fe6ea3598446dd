import { useLayoutEffect, useRef, useState, type RefObject } from "react";
import { layoutWidth } from "./layoutWidth";

function windowWidth(): number {
  return typeof window === "undefined" ? 1920 : window.innerWidth;
}

/**
 * The width of the element behind the ref, measured after layout and followed as it resizes;
 * until then (and while the element has no width yet) the window's width.
 */
export function useMeasuredWidth<E extends HTMLElement>(): [RefObject<E | null>, number] {
  const ref = useRef<E>(null);
  const [width, setWidth] = useState(windowWidth);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const take = (w: number) => {
      if (w > 0) setWidth(w);
    };
    take(layoutWidth(el));
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver((entries) => take(entries[entries.length - 1].contentRect.width));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}
