import { useEffect, useLayoutEffect, useState } from "react";
import type { RideEvent } from "../../core/records";
import {
  MESSAGE_FADE_MS,
  MESSAGE_SHOW_MS,
  emptyFeed,
  fadeMessage,
  receiveEvents,
  removeMessage,
  type FeedMessage,
} from "./messageFeedState";

/** The messages on screen: new events appear, fade after 30 s and go a second later. */
export function useMessageFeed(events: readonly RideEvent[]): FeedMessage[] {
  const [feed, setFeed] = useState(emptyFeed);
  useLayoutEffect(() => {
    const now = Date.now();
    setFeed((f) => receiveEvents(f, events, now));
  }, [events]);

  // Re-armed from the stamps on every change, so a message's life never lengthens.
  const { messages } = feed;
  useEffect(() => {
    const now = Date.now();
    const timers: ReturnType<typeof setTimeout>[] = [];
    for (const m of messages) {
      if (!m.fading) {
        const fadeIn = Math.max(0, m.shownAt + MESSAGE_SHOW_MS - now);
        timers.push(setTimeout(() => setFeed((f) => fadeMessage(f, m.key)), fadeIn));
      }
      const removeIn = Math.max(0, m.shownAt + MESSAGE_SHOW_MS + MESSAGE_FADE_MS - now);
      timers.push(setTimeout(() => setFeed((f) => removeMessage(f, m.key)), removeIn));
    }
    return () => timers.forEach(clearTimeout);
  }, [messages]);
  return messages;
}
