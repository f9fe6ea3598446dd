import { useId } from "react";
import { AutostartSwitch } from "./AutostartSwitch";
import { Section } from "./Section";

export function LaunchOnLoginSection({ on, onToggle }: { on: boolean; onToggle: () => void }) {
  const labelId = useId();
  return (
    <Section caption="Launch on login" className="launch-section">
      <div className="settings-row launch-row">
        <p id={labelId} className="row-text">
          Start Orvane HUD when you log in
        </p>
        <AutostartSwitch on={on} labelledBy={labelId} onToggle={onToggle} />
      </div>
    </Section>
  );
}
