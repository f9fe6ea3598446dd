/** The speaker in front of each ride message. */
export function SpeakerGlyph() {
  return (
    <svg width={12} height={14} viewBox="0 0 12 14" aria-hidden="true" className="shrink-0 text-plum opacity-45">
      <path
        d="M5.5 0.5 L2.5 3 H1 a0.5 0.5 0 0 0 -0.5 0.5 v7 a0.5 0.5 0 0 0 0.5 0.5 h1.5 l3 2.5 a0.5 0.5 0 0 0 0.8 -0.4 V0.9 a0.5 0.5 0 0 0 -0.8 -0.4 z"
        fill="currentColor"
      />
      <path d="M8 4.5 a3 3 0 0 1 0 5" fill="none" stroke="currentColor" strokeWidth={1} strokeLinecap="round" />
      <path d="M9.5 2.5 a5 5 0 0 1 0 9" fill="none" stroke="currentColor" strokeWidth={1} strokeLinecap="round" />
    </svg>
  );
}
