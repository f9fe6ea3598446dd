/** A cloud outline: samples are relayed by the service. */
export function CloudGlyph() {
  return (
    <svg width={18} height={12} viewBox="0 0 18 12" aria-hidden="true" data-glyph="cloud">
      <path
        fillRule="evenodd"
        fill="currentColor"
        d="M5 11.25A3.5 3.5 0 1 1 5.06 4.25A4.5 4.5 0 0 1 13.95 4.32A3.5 3.5 0 0 1 13.25 11.25ZM13.25 10A2.25 2.25 0 1 0 12.7 5.57A3.25 3.25 0 1 0 6.41 5.99A2.25 2.25 0 1 0 5 10Z"
      />
    </svg>
  );
}
