/** Deep plum behind the page with a fine, colourless film grain over it. */
export function SettingsBackground() {
  return (
    <>
      <div className="settings-backdrop" />
      <svg className="settings-grain" aria-hidden="true">
        <filter id="settings-grain">
          <feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves={3} stitchTiles="stitch" />
          <feColorMatrix type="saturate" values="0" />
        </filter>
        <rect width="100%" height="100%" filter="url(#settings-grain)" />
      </svg>
    </>
  );
}
