import { Component, type ErrorInfo, type ReactNode } from "react";
import { errorText } from "../core/errorText";

interface Props {
  /** The region's name in the log line. */
  name: string;
  /** A new value (the next snapshot) draws the region again after a fault. */
  resetKey: unknown;
  children: ReactNode;
}

interface State {
  failed: boolean;
  resetKey: unknown;
}

/**
 * One region of the HUD: a fault while drawing it blanks only this region and is logged once;
 * the region is drawn again with the next snapshot.
 */
export class RegionBoundary extends Component<Props, State> {
  override state: State = { failed: false, resetKey: this.props.resetKey };
  private logged = false;

  static getDerivedStateFromError(): Partial<State> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return props.resetKey === state.resetKey ? null : { failed: false, resetKey: props.resetKey };
  }

  override componentDidCatch(error: unknown, _info: ErrorInfo): void {
    if (this.logged) return;
    this.logged = true;
    console.error(`[hud] the ${this.props.name} region failed to draw:`, errorText(error));
  }

  override render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
