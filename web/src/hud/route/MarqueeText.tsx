import { useLayoutEffect, useRef, useState } from "react";
import { layoutWidth } from "../svg/layoutWidth";
import { useMarqueeOffset } from "./useMarqueeOffset";

export interface MarqueeTextProps {
  text: string;
  maxWidth: number;
  gap?: number;
  /** px per second */
  speed?: number;
  className?: string;
  /** A clock's latest tick: the text steps with it (and half-way between two ticks). */
  tick?: number;
}

/** A one-line text that scrolls round in a box of `maxWidth` when it is wider than that. */
export function MarqueeText({ text, maxWidth, gap = 24, speed = 30, className = "", tick }: MarqueeTextProps) {
  const measure = useRef<HTMLSpanElement>(null);
  const [textWidth, setTextWidth] = useState(0);
  useLayoutEffect(() => {
    let live = true;
    const take = () => {
      if (live && measure.current) setTextWidth(Math.ceil(layoutWidth(measure.current)));
    };
    take();
    // The face may arrive after the first measurement (fonts swap in) and change the width.
    document.fonts?.ready.then(take);
    return () => {
      live = false;
    };
  }, [text, className]);

  const overflows = textWidth > maxWidth;
  const offset = useMarqueeOffset(overflows, textWidth + gap, speed, tick);
  const copy = `inline-block whitespace-nowrap ${className}`;

  return (
    <span
      data-marquee={overflows ? "scrolling" : "still"}
      className={`relative inline-block whitespace-nowrap ${overflows ? "overflow-hidden" : ""}`}
      style={{ verticalAlign: "baseline", width: overflows ? maxWidth : textWidth || undefined }}
    >
      <span
        ref={measure}
        aria-hidden="true"
        className={`absolute ${copy}`}
        style={{ visibility: "hidden", left: 0, top: 0 }}
      >
        {text}
      </span>
      {overflows ? (
        <span className="own-layer inline-block whitespace-nowrap" style={{ transform: `translateX(${-offset}px)` }}>
          <span className={copy} style={{ paddingRight: gap }}>
            {text}
          </span>
          <span className={copy} aria-hidden="true">
            {text}
          </span>
        </span>
      ) : (
        <span className={copy}>{text}</span>
      )}
    </span>
  );
}
