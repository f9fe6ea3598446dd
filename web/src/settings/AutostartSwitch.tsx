/** The start-at-login switch; `on` is what the platform last confirmed. */
export function AutostartSwitch({
  on,
  labelledBy,
  onToggle,
}: {
  on: boolean;
  labelledBy: string;
  onToggle: () => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-labelledby={labelledBy}
      className={on ? "switch switch-on" : "switch"}
      onClick={onToggle}
    >
      <span className="switch-knob" />
    </button>
  );
}
