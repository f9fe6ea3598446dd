/** Three arcs over a dot: samples come straight from the trainer application. */
export function WifiGlyph() {
  return (
    <svg width={18} height={13} viewBox="0 0 18 13" aria-hidden="true" data-glyph="wifi">
      <g fill="currentColor">
        <path d="M1.22 3.72A11 11 0 0 1 16.78 3.72L15.72 4.78A9.5 9.5 0 0 0 2.28 4.78Z" />
        <path d="M3.34 5.84A8 8 0 0 1 14.66 5.84L13.6 6.9A6.5 6.5 0 0 0 4.4 6.9Z" />
        <path d="M5.46 7.96A5 5 0 0 1 12.54 7.96L11.47 9.03A3.5 3.5 0 0 0 6.53 9.03Z" />
        <circle cx={9} cy={11.5} r={1.5} />
      </g>
    </svg>
  );
}
