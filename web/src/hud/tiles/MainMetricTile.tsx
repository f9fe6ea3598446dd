import type { ReactNode } from "react";
import { Tile } from "./Tile";
import { UnitText } from "./UnitText";

/** The large power or heart-rate reading of the top-right group: glyph, number, unit; no caption. */
export function MainMetricTile({ glyph, value, unit }: { glyph: ReactNode; value: string; unit: string }) {
  return (
    <Tile>
      <div className="flex items-start gap-1.5">
        {glyph}
        <span className="font-mono text-48 font-normal leading-none text-plum trim-cap">{value}</span>
        <UnitText>{unit}</UnitText>
      </div>
    </Tile>
  );
}
