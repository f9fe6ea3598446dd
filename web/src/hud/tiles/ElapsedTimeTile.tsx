import { DurationValue } from "./DurationValue";
import { Tile } from "./Tile";
import { TileLabel } from "./TileLabel";

/** The ride's total time. */
export function ElapsedTimeTile({ seconds }: { seconds: number }) {
  return (
    <Tile>
      <TileLabel>Time Elapsed</TileLabel>
      <DurationValue seconds={seconds} />
    </Tile>
  );
}
