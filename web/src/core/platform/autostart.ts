// Start at login.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export async function isAutostartEnabled(): Promise<boolean> {
  return (await invoke(COMMANDS.autostartIsEnabled)) === true;
}

export async function enableAutostart(): Promise<void> {
  await invoke(COMMANDS.autostartEnable);
}

export async function disableAutostart(): Promise<void> {
  await invoke(COMMANDS.autostartDisable);
}
