// The host's persisted key-value store: one JSON file per name in the application's data folder.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export interface StoreFile {
  /** The value under `key`, or null when absent. */
  get<T>(key: string): Promise<T | null>;
  set(key: string, value: unknown): Promise<void>;
  /** Whether the key existed. */
  delete(key: string): Promise<boolean>;
  /** Writes the file; every change is followed by an explicit save. */
  save(): Promise<void>;
}

/** Opens a store file by name, loading it if it exists. */
export async function openStore(name: string): Promise<StoreFile> {
  await invoke(COMMANDS.storeLoad, { name });
  return {
    get: async <T>(key: string) => ((await invoke(COMMANDS.storeGet, { name, key })) ?? null) as T | null,
    set: async (key, value) => void (await invoke(COMMANDS.storeSet, { name, key, value })),
    delete: (key) => invoke(COMMANDS.storeDelete, { name, key }),
    save: async () => void (await invoke(COMMANDS.storeSave, { name })),
  };
}

/** Every key of a store file with its value, in one call (loading the file if need be). */
export async function readStore(name: string): Promise<Record<string, unknown>> {
  return Object.fromEntries(await invoke(COMMANDS.storeEntries, { name }));
}
