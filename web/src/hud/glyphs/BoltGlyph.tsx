/** The power tile's bolt; its colour comes from `className`. */
export function BoltGlyph({ className }: { className: string }) {
  return (
    <svg width={13} height={24} viewBox="0 0 13 24" aria-hidden="true" data-glyph="bolt" className={className}>
      <path d="M7.5 0L0 14H5.5V24L13 10H7.5V0Z" fill="currentColor" />
    </svg>
  );
}
