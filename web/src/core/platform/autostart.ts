// Start at login.
import { invoke } from "../bridge";

export async function isAutostartEnabled(): Promise<boolean> {
  return (await invoke<boolean>("plugin:autostart|is_enabled")) === true;
}

export async function enableAutostart(): Promise<void> {
  await invoke("plugin:autostart|enable");
}

export async function disableAutostart(): Promise<void> {
  await invoke("plugin:autostart|disable");
}
