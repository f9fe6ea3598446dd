import type { Transport } from "../../core/records";
import { connectionStatus } from "./connectionStatus";
import { CloudGlyph } from "../glyphs/CloudGlyph";
import { WifiGlyph } from "../glyphs/WifiGlyph";

/** A small badge: Wi-Fi when samples come over the local network, a cloud when relayed; dimmed while quiet. */
export function ConnectionIndicator({ transport, feedStale }: { transport: Transport; feedStale: boolean }) {
  const { title, label } = connectionStatus(transport, feedStale);
  return (
    <div
      role="img"
      aria-label={label}
      title={title}
      className={`flex items-center justify-center size-6 rounded-3px bg-paper ${feedStale ? "text-plum-60" : "text-plum"}`}
    >
      {transport === "lan" ? <WifiGlyph /> : <CloudGlyph />}
    </div>
  );
}
