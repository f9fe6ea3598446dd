import { useSampleStamps } from "./bench/useSampleStamps";
import { HudScreen } from "./HudScreen";
import { useHudSize } from "./layout/useHudSize";
import { useHudState } from "./state/useHudState";
import { usePanelVisibility } from "./state/usePanelVisibility";

/** The HUD window's view: the HUD fed through the bridge with the engine's snapshots and the rider's choices. */
export function HudView() {
  const state = useHudState();
  const visibility = usePanelVisibility();
  const size = useHudSize();
  useSampleStamps(state.snapshot.trainerData?.elapsedSeconds);
  return <HudScreen state={state} visibility={visibility} size={size} />;
}
