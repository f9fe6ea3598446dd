import { SpeakerGlyph } from "../glyphs/SpeakerGlyph";
import type { FeedMessage } from "./messageFeedState";
import { Tile } from "../tiles/Tile";

/** The ride's messages, newest last; each fades out when its time is up. */
export function MessageFeed({ messages }: { messages: FeedMessage[] }) {
  if (messages.length === 0) return null;
  return (
    <div className="flex flex-col items-center gap-0.5">
      {messages.map((m) => (
        <Tile key={m.key} className={m.fading ? "msg-out" : ""}>
          <div className="flex items-center gap-1.5">
            <SpeakerGlyph />
            <span className="font-sans text-16 font-medium leading-none text-plum normal-case">{m.text}</span>
          </div>
        </Tile>
      ))}
    </div>
  );
}
