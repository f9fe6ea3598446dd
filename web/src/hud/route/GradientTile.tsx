import type { TrainerSample } from "../../core/records";
import { Tile } from "../tiles/Tile";
import { TileLabel } from "../tiles/TileLabel";
import { gradientText } from "./routeColumn";

export interface GradientTileProps {
  trainerData: TrainerSample | null;
}

/** The road's gradient under the rider, beside a rising wedge. */
export function GradientTile({ trainerData }: GradientTileProps) {
  return (
    <Tile>
      <TileLabel>Gradient</TileLabel>
      <div className="flex items-start gap-3">
        <svg width={24} height={10} viewBox="0 0 24 10" aria-hidden="true" className="mt-1" data-glyph="wedge">
          <polygon points="24,10 0,10 24,0" fill="#254471" />
        </svg>
        <span className="font-mono text-32 font-normal leading-none">{gradientText(trainerData?.routeGradePct)}</span>
      </div>
    </Tile>
  );
}
