import { describe, expect, it } from "vitest";
import type { RideEvent } from "../../core/records";
import { emptyFeed, eventIdentity, fadeMessage, receiveEvents, removeMessage } from "./messageFeedState";

const hello: RideEvent = { elapsedSeconds: 30, message: "Settle in" };
const push: RideEvent = { elapsedSeconds: 90, message: "Push now" };
const texts = (f: typeof emptyFeed) => f.messages.map((m) => m.text);

describe("message feed", () => {
  it("identifies an event by position, ride time and text", () => {
    expect(eventIdentity(hello, 2)).toBe("2:30:Settle in");
  });

  it("appends only new events, stamped when they arrive", () => {
    const one = receiveEvents(emptyFeed, [hello], 1000);
    const two = receiveEvents(one, [hello, push], 5000);
    expect(texts(two)).toEqual(["Settle in", "Push now"]);
    expect(two.messages.map((m) => m.shownAt)).toEqual([1000, 5000]);
  });

  it("shows nothing new for the same list again", () => {
    const once = receiveEvents(emptyFeed, [hello, push], 1000);
    expect(receiveEvents(once, [hello, push], 2000)).toBe(once);
  });

  it("tells the same text at another position apart", () => {
    const f = receiveEvents(emptyFeed, [hello, hello], 1000);
    expect(texts(f)).toEqual(["Settle in", "Settle in"]);
  });

  it("forgets identities on an empty list, so the same list shows again; messages on screen stay", () => {
    const once = receiveEvents(emptyFeed, [hello], 1000);
    const cleared = receiveEvents(once, [], 2000);
    expect(texts(cleared)).toEqual(["Settle in"]);
    const again = receiveEvents(cleared, [hello], 3000);
    expect(texts(again)).toEqual(["Settle in", "Settle in"]);
    expect(new Set(again.messages.map((m) => m.key)).size).toBe(2);
  });

  it("fades and removes one message by key", () => {
    const f = receiveEvents(emptyFeed, [hello, push], 1000);
    const [first, second] = f.messages;
    expect(fadeMessage(f, first!.key).messages.map((m) => m.fading)).toEqual([true, false]);
    expect(texts(removeMessage(f, second!.key))).toEqual(["Settle in"]);
  });
});
