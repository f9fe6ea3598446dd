// The ride's message feed: which events are new, and how long each message stays.
import type { RideEvent } from "../../core/records";

export const MESSAGE_SHOW_MS = 30_000;
export const MESSAGE_FADE_MS = 1_000;

export interface FeedMessage {
  /** Unique for the page's life; the same event shown again gets a new key. */
  key: number;
  text: string;
  /** Wall-clock ms when the message appeared. */
  shownAt: number;
  fading: boolean;
}

export interface Feed {
  seen: ReadonlySet<string>;
  messages: FeedMessage[];
  nextKey: number;
}

export const emptyFeed: Feed = { seen: new Set(), messages: [], nextKey: 0 };

/** An event is told apart by its position in the list, its ride time and its text. */
export function eventIdentity(event: RideEvent, index: number): string {
  return `${index}:${event.elapsedSeconds}:${event.message}`;
}

/**
 * An empty list forgets every identity seen (messages on screen stay); otherwise each event not
 * seen before is appended, stamped `now`.
 */
export function receiveEvents(feed: Feed, events: readonly RideEvent[], now: number): Feed {
  if (events.length === 0) return feed.seen.size === 0 ? feed : { ...feed, seen: new Set() };
  const seen = new Set(feed.seen);
  const added: FeedMessage[] = [];
  let nextKey = feed.nextKey;
  events.forEach((event, index) => {
    const id = eventIdentity(event, index);
    if (seen.has(id)) return;
    seen.add(id);
    added.push({ key: nextKey++, text: event.message, shownAt: now, fading: false });
  });
  return added.length === 0 ? feed : { seen, messages: [...feed.messages, ...added], nextKey };
}

export function fadeMessage(feed: Feed, key: number): Feed {
  return {
    ...feed,
    messages: feed.messages.map((m) => (m.key === key ? { ...m, fading: true } : m)),
  };
}

export function removeMessage(feed: Feed, key: number): Feed {
  return { ...feed, messages: feed.messages.filter((m) => m.key !== key) };
}
