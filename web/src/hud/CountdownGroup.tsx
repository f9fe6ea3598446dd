import type { CSSProperties } from "react";
import { GroupFrame, type ArrangeTarget } from "./arrange/GroupFrame";
import { PreStartCountdown } from "./clocks/PreStartCountdown";
import type { CountdownContent } from "./groupContent";
import { COUNTDOWN_HOLDER, hudRegion, regionClass } from "./layout/regions";

/** The pre-start count-down's group: centred on the window, or where the rider put it. */
export function CountdownGroup({
  content,
  style,
  arrange,
}: {
  content: CountdownContent;
  style?: CSSProperties;
  arrange: ArrangeTarget | null;
}) {
  return (
    <div className={COUNTDOWN_HOLDER}>
      <GroupFrame
        group="countdown"
        className={regionClass(hudRegion.countdown, style !== undefined)}
        style={style}
        arrange={arrange}
      >
        <PreStartCountdown countdown={content.countdown} still={content.sample} />
      </GroupFrame>
    </div>
  );
}
