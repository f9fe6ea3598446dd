import { useId } from "react";
import type { CueSoundsAnswer } from "../core/contract";
import { AutostartSwitch } from "./AutostartSwitch";
import { Section } from "./Section";
import "./riderChoices.css";

/**
 * The interval cues: "Sounds" turns the tones before each interval change on or off (off at first:
 * the trainer application may beep too); the volume plays a tone when it is let go.
 */
export function CueSoundsSection({
  sounds,
  onChange,
}: {
  sounds: CueSoundsAnswer;
  onChange: (next: CueSoundsAnswer, preview?: boolean) => void;
}) {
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
          onToggle={() => onChange({ ...sounds, enabled: !sounds.enabled }, !sounds.enabled)}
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
          onChange={(e) => onChange({ ...sounds, volume: Number(e.target.value) })}
          onPointerUp={(e) => onChange({ ...sounds, volume: Number(e.currentTarget.value) }, true)}
          onKeyUp={(e) => onChange({ ...sounds, volume: Number(e.currentTarget.value) }, true)}
        />
      </div>
    </Section>
  );
}
