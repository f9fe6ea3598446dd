import { climbCategoryLabel } from "./climbCategoryLabel";
import { SEGMENT_NAME_MAX, SEGMENT_NAME_MAX_WITH_TAG, SEGMENT_PANEL_MAX } from "./constants";
import { MarqueeText } from "./MarqueeText";

export interface SegmentPanelProps {
  name: string;
  climbCategory: number | null;
  /** Share of the segment ridden, 0…1. */
  progress: number;
  /** The HUD clock's latest tick, which the scrolling name steps with. */
  tick?: number;
}

/** A paper panel naming the segment ahead or underway, filling from the left as it is ridden. */
export function SegmentPanel({ name, climbCategory, progress, tick }: SegmentPanelProps) {
  const tag = climbCategoryLabel(climbCategory);
  return (
    <div
      data-testid="segment-panel"
      className="relative overflow-hidden rounded-3px py-3 px-4.5 bg-paper text-plum"
      style={{ maxWidth: SEGMENT_PANEL_MAX }}
    >
      {progress > 0 && (
        <div
          data-testid="segment-progress"
          className="absolute pointer-events-none"
          style={{
            left: 0,
            top: 0,
            bottom: 0,
            width: `${progress * 100}%`,
            backgroundColor: "rgb(37 68 113 / 0.14)",
          }}
        />
      )}
      <div className="relative flex items-center gap-3">
        {tag && (
          <span className="font-mono text-13 uppercase leading-none tracking-caption text-plum shrink-0">{tag}</span>
        )}
        <MarqueeText
          text={name}
          maxWidth={tag ? SEGMENT_NAME_MAX_WITH_TAG : SEGMENT_NAME_MAX}
          tick={tick}
          className="font-sans text-16 font-medium leading-none text-plum"
        />
      </div>
    </div>
  );
}
