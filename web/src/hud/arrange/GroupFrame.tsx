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
  children: ReactNode;
}

/** A group's element: where it is drawn, and while arranging its outline and the pointer. */
export function GroupFrame({ group, className, style, arrange, children }: Props) {
  return (
    <div
      data-hud-group={group}
      className={arrange ? `${className} arrange-target` : className}
      style={style}
      onPointerDown={arrange?.onPointerDown}
    >
      {children}
      {arrange?.sample && <span className="sample-mark">Sample</span>}
    </div>
  );
}
