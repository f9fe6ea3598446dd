// Start at login, as the settings page's switch drives it: the flag changes only once the host
// has carried out the change.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export interface AutostartDeps {
  isEnabled(): Promise<boolean>;
  enable(): Promise<void>;
  disable(): Promise<void>;
}

export const hostAutostart: AutostartDeps = {
  isEnabled: async () => (await invoke(COMMANDS.autostartIsEnabled)) === true,
  enable: async () => void (await invoke(COMMANDS.autostartEnable)),
  disable: async () => void (await invoke(COMMANDS.autostartDisable)),
};

/** Flips start at login from `enabled`; resolves to the flag to show (unchanged when the call failed). */
export async function toggleAutostart(enabled: boolean, platform: AutostartDeps = hostAutostart): Promise<boolean> {
  try {
    await (enabled ? platform.disable() : platform.enable());
    return !enabled;
  } catch {
    return enabled;
  }
}

/** Whether start at login is on, or null when the platform cannot say. */
export async function readAutostart(platform: AutostartDeps = hostAutostart): Promise<boolean | null> {
  try {
    return await platform.isEnabled();
  } catch {
    return null;
  }
}
