import { Tile } from "./Tile";
import { TileLabel } from "./TileLabel";

/** The interval that follows, in one line beside its caption. */
export function NextIntervalTile({ text }: { text: string }) {
  return (
    <Tile>
      <div className="flex items-baseline gap-3">
        <TileLabel>Next</TileLabel>
        <span className="font-sans text-16 font-medium leading-none text-plum normal-case">{text}</span>
      </div>
    </Tile>
  );
}
