import { useArrangement } from "./arrange/useArrangement";
import { useArrangeMode } from "./arrange/useArrangeMode";
import { useSampleStamps } from "./bench/useSampleStamps";
import { HudScreen } from "./HudScreen";
import { useHudSize } from "./layout/useHudSize";
import { useHudState } from "./state/useHudState";
import { useHudUnits } from "./state/useHudUnits";
import { usePanelVisibility } from "./state/usePanelVisibility";

/**
 * The HUD window's view: the HUD fed through the bridge with the engine's snapshots and the
 * rider's choices, in the places the rider arranged on its display, and arranged there.
 */
export function HudView() {
  const state = useHudState();
  const visibility = usePanelVisibility();
  const size = useHudSize();
  const units = useHudUnits();
  const mode = useArrangeMode();
  const { places, move, reset } = useArrangement(mode.display);
  useSampleStamps(state.snapshot.trainerData?.elapsedSeconds);
  return (
    <HudScreen
      state={state}
      visibility={visibility}
      size={size}
      units={units}
      arrangement={{ arranging: mode.arranging, places, move, reset, done: mode.done }}
    />
  );
}
