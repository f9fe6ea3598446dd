/** A stretch of plan time drawn as a block whose top runs from `p0` to `p1` percent of FTP. */
export interface Block {
  t0: number;
  t1: number;
  p0: number;
  p1: number;
}

/** "kj-live": the energy-target interval being ridden; "kj": an energy-target interval; "voice": a voice interval. */
export type OverlayKind = "kj-live" | "kj" | "voice";

export interface OverlayBlock extends Block {
  kind: OverlayKind;
}
