import { describe, expect, it } from "vitest";
import contract from "../../../../contracts/bridge.json";
import { arrangeGroups, placeToStore, type ShownGroup } from "./arrangedLayout";
import { overlaps } from "./box";
import { HUD_GROUPS } from "./hudGroups";
import { PANEL_VIEWS } from "../panels";

const fullHd = { width: 1920, height: 1080 };
const laptop = { width: 1280, height: 800 };
const at = (scale: number) => ({ scale, mapScale: scale });
// A workout's groups as the page measures them, in design px.
const workout: ShownGroup[] = [
  { group: "progress", size: { width: 242, height: 122 } },
  { group: "power", size: { width: 246, height: 58 } },
  { group: "metrics", size: { width: 170, height: 245 } },
  { group: "time", size: { width: 136, height: 64 } },
  { group: "graph", size: { width: 1920, height: 200 } },
];
const boxOf = (placements: ReturnType<typeof arrangeGroups>, group: string) =>
  placements!.find((p) => p.group === group)!.box;

describe("the HUD's groups", () => {
  it("are the contract's, and every panel is drawn in one of them", () => {
    expect(HUD_GROUPS).toEqual(contract.hudGroups.names);
    for (const panel of Object.values(PANEL_VIEWS)) expect(HUD_GROUPS).toContain(panel.group);
  });
});

describe("laying out arranged groups", () => {
  it("leaves the designed layout to the page's styles while nothing is arranged", () => {
    expect(arrangeGroups(workout, {}, fullHd, at(1))).toBeNull();
    // A place for a group that does not show changes nothing either.
    expect(arrangeGroups(workout, { map: { anchor: "center", x: 0, y: 0 } }, fullHd, at(1))).toBeNull();
  });

  it("puts the arranged group in its place and the others where the design does", () => {
    const placements = arrangeGroups(workout, { power: { anchor: "bottom-right", x: 32, y: 400 } }, fullHd, at(1));
    expect(boxOf(placements, "power")).toEqual({ x: 1920 - 32 - 246, y: 1080 - 400 - 58, width: 246, height: 58 });
    expect(boxOf(placements, "progress")).toEqual({ x: 32, y: 32, width: 242, height: 122 });
    expect(boxOf(placements, "metrics")).toEqual({ x: 32, y: 1080 - 160 - 245, width: 170, height: 245 });
    expect(boxOf(placements, "graph")).toEqual({ x: 0, y: 1080 - 160, width: 1920, height: 160 });
    expect(placements!.find((p) => p.group === "time")!.anchor).toBe("bottom-right");
  });

  it("stores a dropped group's place so that it lands there again, at every size", () => {
    for (const scale of [1, 1.5, 2]) {
      const dropped = { x: 700.25, y: 333.5, width: 246 * scale, height: 58 * scale };
      const place = placeToStore("power", dropped, fullHd, at(scale));
      const box = boxOf(arrangeGroups(workout, { power: place }, fullHd, at(scale)), "power");
      expect(box.x).toBeCloseTo(dropped.x, 1);
      expect(box.y).toBeCloseTo(dropped.y, 1);
    }
  });

  it("holds an arrangement made on a large screen on a small one: inside, in order, apart", () => {
    // Made at 1920 × 1080: the time tile beside the power tiles at the top right.
    const places = {
      power: placeToStore("power", { x: 1400, y: 32, width: 246, height: 58 }, fullHd, at(1)),
      time: placeToStore("time", { x: 1660, y: 32, width: 136, height: 64 }, fullHd, at(1)),
    };
    // (At 200 % the progress, power and time groups are wider together than the laptop.)
    for (const scale of [1, 1.5]) {
      const placements = arrangeGroups(workout, places, laptop, at(scale))!;
      for (const { box } of placements) {
        expect(box.x).toBeGreaterThanOrEqual(box.width >= laptop.width ? 0 : 32);
        expect(box.x + box.width).toBeLessThanOrEqual(laptop.width - (box.width >= laptop.width ? 0 : 32));
        expect(box.y + box.height).toBeLessThanOrEqual(laptop.height);
      }
      const power = boxOf(placements, "power");
      const time = boxOf(placements, "time");
      expect(power.x + power.width).toBeLessThanOrEqual(time.x);
      expect(overlaps(power, time)).toBe(false);
      expect(overlaps(boxOf(placements, "progress"), power)).toBe(false);
    }
  });
});
