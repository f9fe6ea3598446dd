// What the connection indicator says about the feed.
import type { Transport } from "../../core/records";

export interface ConnectionStatus {
  title: string;
  label: string;
}

export function connectionStatus(transport: Transport, feedStale: boolean): ConnectionStatus {
  if (feedStale) {
    return { title: "Reconnecting — feed quiet, clock still running", label: "Reconnecting, feed quiet" };
  }
  if (transport === "lan") return { title: "Live — local network", label: "Live local connection" };
  return { title: "Relayed — via server (1–2s delay)", label: "Relayed connection" };
}
