import { useEffect, useRef } from "react";
import { rideGraphModel, type RideGraphInputs, type RideGraphModel } from "./rideGraphModel";
import type { RideTraces } from "./rideTraces";

/** The ride graph's model, its traces taken on from the previous drawing's where they can be. */
export function useRideGraphModel(inputs: RideGraphInputs, width: number, nowMs: number): RideGraphModel {
  // Only a cache: any traces handed back give the same drawing, the right ones just cost less.
  const previous = useRef<RideTraces | null>(null);
  const model = rideGraphModel(inputs, width, nowMs, previous.current);
  useEffect(() => {
    previous.current = model.traces;
  });
  return model;
}
