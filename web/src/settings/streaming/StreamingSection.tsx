import { useEffect, useId, useState } from "react";
import { AutostartSwitch as Switch } from "../AutostartSwitch";
import { ErrorRow } from "../ErrorRow";
import { Section } from "../Section";
import { OVERLAY_GROUPS, overlayLink, readPort, type BrowserSourceState } from "./browserSourceState";
import { LinkRow } from "./LinkRow";
import { QrCode } from "./QrCode";
import type { BrowserSourceChoice } from "./useBrowserSource";

interface Props {
  state: BrowserSourceState;
  onChoose: (choice: BrowserSourceChoice) => void;
  onNewLink: () => void;
}

/**
 * "Streaming": the HUD as a web page, for streaming software's browser source on this computer
 * and, when allowed, for a tablet on the same network (a link with a token, and its QR code).
 */
export function StreamingSection({ state, onChoose, onNewLink }: Props) {
  const showId = useId();
  const lanId = useId();
  const choice = { enabled: state.enabled, port: state.port, lan: state.lan };
  return (
    <Section caption="Streaming" className="streaming-section">
      <div className="settings-row">
        <p id={showId} className="row-text">
          Show the HUD in a browser
        </p>
        <Switch
          on={state.enabled}
          labelledBy={showId}
          onToggle={() => onChoose({ ...choice, enabled: !state.enabled })}
        />
      </div>
      {state.enabled && (
        <>
          <PortRow port={state.port} onPort={(port) => onChoose({ ...choice, port })} />
          {state.error && <ErrorRow message={state.error} />}
          {state.listening && <LocalLinks state={state} />}
          <div className="settings-row">
            <p id={lanId} className="row-text">
              Allow other devices on this network
            </p>
            <Switch on={state.lan} labelledBy={lanId} onToggle={() => onChoose({ ...choice, lan: !state.lan })} />
          </div>
          {state.listening && state.lan && state.lanUrl && (
            <LanLink link={overlayLink(state.lanUrl, state.token)} onNewLink={onNewLink} />
          )}
        </>
      )}
    </Section>
  );
}

function PortRow({ port, onPort }: { port: number; onPort: (port: number) => void }) {
  const id = useId();
  const [typed, setTyped] = useState(String(port));
  useEffect(() => setTyped(String(port)), [port]);
  const parsed = readPort(typed);
  const apply = () => {
    if (parsed !== null && parsed !== port) onPort(parsed);
  };
  return (
    <div className="settings-row">
      <label htmlFor={id} className="row-text">
        Port
      </label>
      {parsed === null && <p className="hint-text">A port is a number from 1 to 65535</p>}
      <input
        id={id}
        className="port-field"
        inputMode="numeric"
        value={typed}
        onChange={(e) => setTyped(e.target.value)}
        onBlur={apply}
        onKeyDown={(e) => e.key === "Enter" && apply()}
      />
    </div>
  );
}

function LocalLinks({ state }: { state: BrowserSourceState }) {
  const [group, setGroup] = useState(OVERLAY_GROUPS[0]!);
  return (
    <>
      <LinkRow caption="Whole HUD" link={overlayLink(state.localUrl, state.token)} />
      <LinkRow caption="One group" link={overlayLink(state.localUrl, state.token, group)}>
        <select aria-label="Group" className="display-choice" value={group} onChange={(e) => setGroup(e.target.value)}>
          {OVERLAY_GROUPS.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
      </LinkRow>
    </>
  );
}

function LanLink({ link, onNewLink }: { link: string; onNewLink: () => void }) {
  return (
    <>
      <LinkRow caption="Other devices" link={link} />
      <div className="settings-row qr-row">
        <QrCode text={link} label="QR code of the link for other devices" />
        <p className="hint-text">Scan it with a tablet on the same network. A new link stops the old one working.</p>
        <button type="button" className="button button-secondary button-copy" onClick={onNewLink}>
          New link
        </button>
      </div>
    </>
  );
}
