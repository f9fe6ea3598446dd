import { useId } from "react";
import { PANELS, type PanelEntry } from "../core/contract";
import type { PanelKey, Visibility } from "../hud/state/visibility";
import { AutostartSwitch } from "./AutostartSwitch";
import { Section } from "./Section";

/** One switch per HUD panel, as the tray's menu ticks them: the ride panels, then the route rides' panels. */
export function PanelsSection({
  visibility,
  onSwitch,
}: {
  visibility: Visibility;
  onSwitch: (key: PanelKey, visible: boolean) => void;
}) {
  const row = (panel: PanelEntry) => (
    <PanelRow key={panel.key} panel={panel} on={visibility[panel.key as PanelKey]} onSwitch={onSwitch} />
  );
  return (
    <Section caption="Panels" className="panels-section">
      <div className="settings-stack">{PANELS.filter((p) => p.group === "ride").map(row)}</div>
      <h3 className="panels-heading">Route rides</h3>
      <div className="settings-stack">{PANELS.filter((p) => p.group === "route").map(row)}</div>
    </Section>
  );
}

function PanelRow({
  panel,
  on,
  onSwitch,
}: {
  panel: PanelEntry;
  on: boolean;
  onSwitch: (key: PanelKey, visible: boolean) => void;
}) {
  const labelId = useId();
  return (
    <div className="settings-row panel-row">
      <p id={labelId} className="row-text">
        {panel.label}
      </p>
      <AutostartSwitch on={on} labelledBy={labelId} onToggle={() => onSwitch(panel.key as PanelKey, !on)} />
    </div>
  );
}
