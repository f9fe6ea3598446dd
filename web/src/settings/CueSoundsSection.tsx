import { useId } from "react";
import { AutostartSwitch } from "./AutostartSwitch";
import { Section } from "./Section";
import type { CueSoundsChoice } from "./useCueSounds";
import "./riderChoices.css";

/**
 * The interval cues: "Sounds" turns the tones before each interval change on or off (off at first:
 * the trainer application may beep too); the volume is handed over, with one tone at it, when
 * it is let go.
 */
export function CueSoundsSection({ choice }: { choice: CueSoundsChoice }) {
  const { sounds, show, choose } = choice;
  const letGo = (volume: string) => choose({ ...sounds, volume: Number(volume) }, true);
  const soundsId = useId();
  const volumeId = useId();
  return (
    <Section caption="Interval cues" className="rider-choice-section">
      <div className="settings-row">
        <div className="row-text">
          <p id={soundsId}>Sounds</p>
          <p className="row-note">A tone at 3, 2 and 1 s before each interval and at the change</p>
        </div>
        <AutostartSwitch
          on={sounds.enabled}
          labelledBy={soundsId}
          onToggle={() => choose({ ...sounds, enabled: !sounds.enabled }, !sounds.enabled)}
        />
      </div>
      <div className="settings-row">
        <p id={volumeId} className="row-text">
          Volume
        </p>
        <input
          type="range"
          className="volume-slider"
          aria-labelledby={volumeId}
          min={0}
          max={100}
          step={5}
          disabled={!sounds.enabled}
          value={sounds.volume}
          onChange={(e) => show({ ...sounds, volume: Number(e.target.value) })}
          onPointerUp={(e) => letGo(e.currentTarget.value)}
          onKeyUp={(e) => letGo(e.currentTarget.value)}
        />
      </div>
    </Section>
  );
}
