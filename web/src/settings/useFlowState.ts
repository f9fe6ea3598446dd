import { useSyncExternalStore } from "react";

interface Observable<T> {
  state(): T;
  subscribe(listener: (state: T) => void): () => void;
}

/** The current state of a flow; the component redraws whenever it changes. */
export function useFlowState<T>(flow: Observable<T>): T {
  return useSyncExternalStore(flow.subscribe, flow.state);
}
