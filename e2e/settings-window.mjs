// The settings window as a rider uses it: wait for it to paint, press "Sign in", answer the
// "Sign in as …?" question a sign-in link brings.
import { clickAt, colourBox, colourCount, findWindows, screenshot, waitFor, windowInfo } from "./x11.mjs";

const SIGN_IN_BLUE = "#2667c8";

export const settingsWindow = () => waitFor("the settings window", () => findWindows("Orvane — Settings")[0], 30000);

/** Resolves with the settings window's id once its page has painted. */
export async function paintedSettingsWindow() {
  const id = await settingsWindow();
  await waitFor("the settings page to paint", () => windowInfo(id).mapState === "IsViewable" && colourCount(id) > 16,
    60000, 500);
  return id;
}

/**
 * The box of the "Update and restart" button in a picture of the settings window at `frame`, or
 * null: the blue of the window's footer, whose button stands 61 px above the window's bottom edge
 * and is 48 px high (the chosen HUD size's chip and the panel switches, higher up in the scrolled
 * content, share the colour).
 */
export function updateButtonBox(picture, { x, y, width, height }) {
  const top = height - 115;
  return colourBox(picture, { x, y: y + top, width, height: height - top }, SIGN_IN_BLUE);
}

/** Presses the signed-out account's "Sign in" button; `picture` is where the screen is saved. */
export async function pressSignIn(picture) {
  const id = await paintedSettingsWindow();
  // The account's blue button, in the upper part of the window (an update button may sit lower).
  const { x, y, width, height } = windowInfo(id);
  const upper = { x, y, width, height: Math.round(height * 0.6) };
  const button = await waitFor("the Sign in button", () => {
    screenshot(picture);
    return colourBox(picture, upper, SIGN_IN_BLUE);
  }, 20000, 500);
  clickAt(button.x + button.width / 2, button.y + button.height / 2);
  return id;
}

/**
 * The "Sign in" button of the "Sign in as …?" question in a picture of the settings window `id`,
 * or null: the account's blue only on the right half of the content ("Cancel" sits beside it),
 * unlike the signed-out "Sign in" that spans the whole width.
 */
export function findSignInQuestion(id, picture) {
  const { x, y, width, height } = windowInfo(id);
  screenshot(picture);
  // The account section only (below the no-tray notice where there is one): the HUD size's chip
  // below shares the colour.
  const button = colourBox(picture, { x, y, width, height: Math.round(height * 0.6) }, SIGN_IN_BLUE);
  return button && button.x - x > width * 0.4 ? button : null;
}

/** Waits for the "Sign in as …?" question; resolves with its "Sign in" button. */
export async function signInQuestion(picture, ms = 20000) {
  const id = await paintedSettingsWindow();
  return waitFor('the "Sign in as …?" question', () => findSignInQuestion(id, picture), ms, 500);
}

/** Presses "Sign in" of the question whose button is `button` when `signIn`, else "Cancel" (on its left). */
export function pressAnswer(button, signIn) {
  const gap = 12;
  const x = signIn ? button.x + button.width / 2 : button.x - gap - button.width / 2;
  clickAt(x, button.y + button.height / 2);
}

/** Waits for the "Sign in as …?" question and answers it. */
export async function answerSignInQuestion(signIn, picture, ms = 20000) {
  pressAnswer(await signInQuestion(picture, ms), signIn);
}
