/**
 * The arrange mode's two buttons, in the strip along the top edge that no group may take (along
 * the bottom edge while the graph band sits at the top).
 */
export function ArrangeToolbar({
  atBottom,
  onDone,
  onReset,
}: {
  atBottom: boolean;
  onDone: () => void;
  onReset: () => void;
}) {
  return (
    <div data-hud-toolbar="" className={atBottom ? "arrange-toolbar arrange-toolbar-bottom" : "arrange-toolbar"}>
      <button type="button" className="arrange-button arrange-button-done" onClick={onDone}>
        Done
      </button>
      <button type="button" className="arrange-button" onClick={onReset}>
        Reset
      </button>
    </div>
  );
}
