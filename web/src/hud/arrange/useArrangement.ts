import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Place } from "../layout/anchoring";
import { readPlaces, withoutDisplay, withPlaces, type Places } from "../layout/arrangement";
import type { HudGroup } from "../layout/hudGroups";
import { changeArrangement, loadArrangement } from "../state/panelPrefs";

export interface Arrangement {
  /** The places of the groups arranged on this display. */
  places: Places;
  move(group: HudGroup, place: Place): void;
  /** Puts this display's groups back in their default places. */
  reset(): void;
}

/**
 * The stored arrangement, loaded when the page starts and followed as the rider moves groups;
 * each change shows at once and is stored with every place shown on its display, so that a save
 * that failed is made good by the next. `display` picks the entry.
 */
export function useArrangement(display: string): Arrangement {
  const [stored, setStored] = useState<unknown>(null);
  // What the page shows, also between a move and the render after it.
  const latest = useRef<unknown>(null);
  const moved = useRef(false);
  const show = (next: unknown) => {
    latest.current = next;
    setStored(next);
  };

  useEffect(() => {
    let live = true;
    void loadArrangement().then((loaded) => {
      // A move made before the stored arrangement arrived has been stored over it already.
      if (live && !moved.current) show(loaded);
    });
    return () => {
      live = false;
    };
  }, []);

  const places = useMemo(() => readPlaces(stored, display), [stored, display]);
  const move = useCallback(
    (group: HudGroup, place: Place) => {
      moved.current = true;
      const shown = { ...readPlaces(latest.current, display), [group]: place };
      show(withPlaces(latest.current, display, shown));
      void changeArrangement((s) => withPlaces(s, display, shown));
    },
    [display],
  );
  const reset = useCallback(() => {
    moved.current = true;
    show(withoutDisplay(latest.current, display));
    void changeArrangement((s) => withoutDisplay(s, display));
  }, [display]);
  return { places, move, reset };
}
