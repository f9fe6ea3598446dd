import type { CSSProperties, PointerEvent, ReactNode } from "react";
import type { HudGroup } from "../layout/hudGroups";

/** What a group takes while the rider arranges the HUD. */
export interface ArrangeTarget {
  /** It draws the sample ride: no live ride draws anything there. */
  sample: boolean;
  onPointerDown: (event: PointerEvent<HTMLDivElement>) => void;
}

interface Props {
  group: HudGroup;
  className: string;
  /** Its place, when the rider's arrangement places it rather than the layout's classes. */
  style?: CSSProperties;
  arrange: ArrangeTarget | null;
  /** Design px at the top of the element that are a shade's soft edge rather than the group (the graph band's). */
  shade?: number;
  children: ReactNode;
}

/** A group's element: where it is drawn, and while arranging its outline and the pointer. */
export function GroupFrame({ group, className, style, arrange, shade, children }: Props) {
  const arranging = shade ? "arrange-target arrange-shaded" : "arrange-target";
  return (
    <div
      data-hud-group={group}
      data-shade={shade}
      className={arrange ? `${className} ${arranging}` : className}
      style={style}
      onPointerDown={arrange?.onPointerDown}
    >
      {children}
      {arrange?.sample && <span className="sample-mark">Sample</span>}
    </div>
  );
}
