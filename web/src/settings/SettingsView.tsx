import { useEffect, useState } from "react";
import { AccountSection } from "./AccountSection";
import { CueSoundsSection } from "./CueSoundsSection";
import { HudArrangeRow } from "./HudArrangeRow";
import { HudDisplayRow } from "./HudDisplayRow";
import { HudSizeSection } from "./HudSizeSection";
import { LaunchOnLoginSection } from "./LaunchOnLoginSection";
import { NoTrayNotice } from "./NoTrayNotice";
import { PanelsSection } from "./PanelsSection";
import logoUrl from "./orvane-logo.svg";
import { SettingsBackground } from "./SettingsBackground";
import { SettingsFooter } from "./SettingsFooter";
import { ShortcutSection } from "./ShortcutSection";
import { UnitsSection } from "./UnitsSection";
import { StreamingSection } from "./streaming/StreamingSection";
import { useBrowserSource } from "./streaming/useBrowserSource";
import { createSettingsPage } from "./settingsPage";
import { useFlowState } from "./useFlowState";
import { useHudDisplayChoice } from "./useHudDisplayChoice";
import { useHudSizeChoice } from "./useHudSizeChoice";
import { useCueSounds } from "./useCueSounds";
import { useHudShortcut } from "./useHudShortcut";
import { useUnitsChoice } from "./useUnitsChoice";
import { usePanelChoices } from "./usePanelChoices";
import { useTrayPresence } from "./useTrayPresence";
import { fire } from "../core/events";
import { COMMANDS } from "../core/contract";
import "./settings.css";
import "./panels.css";

/**
 * The settings window: the account and sign-in, start at login, the HUD's size, display, arrangement
 * and units, the interval cues, the HUD's shortcut, the HUD in a browser, the panels, updates, the
 * version and "Quit Orvane". The panels and "Quit Orvane" are the tray's too: on a desktop without
 * a tray they are only here, and the window says so.
 */
export function SettingsView() {
  const [page] = useState(createSettingsPage);
  const account = useFlowState(page.account);
  const signIn = useFlowState(page.signIn);
  const updates = useFlowState(page.updates);
  const [hudSize, pickHudSize] = useHudSizeChoice();
  const [hudDisplay, pickHudDisplay] = useHudDisplayChoice();
  const [units, pickUnits] = useUnitsChoice();
  const cueSounds = useCueSounds();
  const hudShortcut = useHudShortcut();
  const browserSource = useBrowserSource();
  const [panels, switchPanel] = usePanelChoices();
  const trayShown = useTrayPresence();
  useEffect(() => page.mount(), [page]);

  return (
    <main data-view="settings" className="settings-page">
      <SettingsBackground />
      <div className="settings-content">
        <img src={logoUrl} alt="Orvane" className="settings-wordmark" />
        <h1 className="settings-title">Settings</h1>
        <p className="settings-intro">
          The HUD shows your ride over whatever you are watching. It appears when you start a ride on your phone and
          goes when you end it. Click-through, mostly out of the way.
        </p>
        {!trayShown && <NoTrayNotice />}
        <AccountSection
          account={account}
          signIn={signIn}
          flow={page.signIn}
          onSignOut={() => void page.account.signOut()}
        />
        <LaunchOnLoginSection on={account.autostart} onToggle={() => void page.account.toggleAutostart()} />
        <HudSizeSection size={hudSize} onPick={pickHudSize}>
          <HudDisplayRow state={hudDisplay} onPick={pickHudDisplay} />
          <HudArrangeRow />
        </HudSizeSection>
        <UnitsSection units={units} onPick={pickUnits} />
        <CueSoundsSection choice={cueSounds} />
        <ShortcutSection shortcut={hudShortcut} />
        <StreamingSection
          state={browserSource.state}
          onChoose={browserSource.choose}
          onNewLink={browserSource.newLink}
        />
        <PanelsSection visibility={panels} onSwitch={switchPanel} />
      </div>
      <SettingsFooter
        update={updates.status}
        onInstall={() => void page.updates.install()}
        versionText={!account.loading && account.version ? `v${account.version}` : ""}
        onQuit={() => fire(COMMANDS.quit)}
      />
    </main>
  );
}
