import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { rideEngine } from "./settingsPage";
import { AUTH_FILE, getValidAccessToken } from "../core/session/session";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { APP_COMMANDS } from "../test/rideHarness";
import { tokenExpiringIn } from "../test/tokens";
import { SettingsView } from "./SettingsView";

const CHECK = "plugin:updater|check";
const INSTALL = "plugin:updater|download_and_install";
const ENABLE = "plugin:autostart|enable";
const GOOGLE = "GET /api/v1/auth/google?platform=desktop";
const RELEASE = { version: "0.5.0", currentVersion: "0.4.101" };
const NOT_A_LINK = "That doesn't look like the sign-in link. Use the \u201cCopy link\u201d button on the browser page.";

let host: FakeBridge;
let startEngine: MockInstance<() => void>;
let stopEngine: MockInstance<() => void>;

/** Lets every pending promise chain of the page run, inside React's act. */
const settle = () =>
  act(async () => {
    for (let i = 0; i < 40; i++) await Promise.resolve();
  });

/** A promise the test resolves or rejects when it chooses. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => ((resolve = ok), (reject = fail)));
  return { promise, resolve, reject };
}

function signedInAs(email: string) {
  host.files.set(AUTH_FILE, { accessToken: tokenExpiringIn(3600), refreshToken: "refresh", email });
}

async function renderSettings() {
  const view = render(<SettingsView />);
  await settle();
  return view;
}

const largeSignIn = () => screen.getByRole("button", { name: "Sign in" });
const pasteField = () => screen.queryByRole("textbox", { name: "Sign-in link" });
const loginSwitch = () => screen.getByRole("switch", { name: "Start Orvane HUD when you log in" });
const versionLine = () => screen.getByTestId("version");

beforeEach(() => {
  host = installFakeBridge()
    .on("plugin:app|version", () => "0.4.101")
    .on("plugin:autostart|is_enabled", () => false)
    .on("plugin:opener|open_url", () => null)
    .on(CHECK, () => null)
    .route("GET /api/v1/me", () => ({ status: 200, body: { email: "rider@example.com" } }));
  startEngine = vi.spyOn(rideEngine, "startEngine").mockImplementation(() => {});
  stopEngine = vi.spyOn(rideEngine, "stopEngine").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("start", () => {
  it('signed in: shows the e-mail and "Sign out" once loaded and starts the engine', async () => {
    signedInAs("rider@example.com");
    await renderSettings();
    expect(screen.getByText("rider@example.com")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Sign out" })).toBeInTheDocument();
    expect(startEngine).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("button", { name: "Sign in" })).toBeNull();
  });

  it('signed out: offers the large "Sign in" and leaves the engine stopped', async () => {
    await renderSettings();
    expect(largeSignIn()).toBeInTheDocument();
    expect(startEngine).not.toHaveBeenCalled();
    expect(loginSwitch()).toHaveAttribute("aria-checked", "false");
  });

  it('offers "Sign in" while the account loads and no session is known yet', async () => {
    const storeLoad = deferred<[]>();
    host.on("plugin:store|entries", () => storeLoad.promise);
    render(<SettingsView />);
    await settle();
    expect(largeSignIn()).toBeInTheDocument();
    expect(versionLine()).toHaveTextContent(/^$/);
    storeLoad.resolve([]);
    await settle();
    expect(largeSignIn()).toBeInTheDocument();
  });

  it('offers "Sign in" as soon as the service rejects the refresh token', async () => {
    host.on("plugin:http|cancel", () => null);
    host.files.set(AUTH_FILE, {
      accessToken: tokenExpiringIn(30),
      refreshToken: "refresh",
      email: "rider@example.com",
    });
    host.route("POST /api/v1/auth/refresh", () => ({ status: 401, text: "<html>401</html>" }));
    await renderSettings();
    expect(screen.getByText("rider@example.com")).toBeInTheDocument();
    await act(async () => void (await getValidAccessToken()));
    await settle();
    expect(host.files.get(AUTH_FILE)).toEqual({});
    expect(screen.queryByText("rider@example.com")).toBeNull();
    expect(largeSignIn()).toBeInTheDocument();
  });

  it("shows the version only once the account has loaded", async () => {
    const autostartRead = deferred<boolean>();
    host.on("plugin:autostart|is_enabled", () => autostartRead.promise);
    render(<SettingsView />);
    await settle();
    expect(versionLine()).toHaveTextContent(/^$/);
    autostartRead.resolve(true);
    await settle();
    expect(versionLine()).toHaveTextContent("v0.4.101");
    expect(loginSwitch()).toHaveAttribute("aria-checked", "true");
  });

  it("leaves the version line empty when the version cannot be read", async () => {
    host.fail("plugin:app|version", "unknown");
    await renderSettings();
    expect(versionLine()).toHaveTextContent(/^$/);
  });

  it("removes the sign-in roads and update triggers on unmount", async () => {
    const { unmount } = await renderSettings();
    expect(window.__handleDeepLink).toBeTypeOf("function");
    unmount();
    const events = ["oauth-tokens", "orvane://window-focus", "recheck-update"];
    expect(events.map((e) => host.listenerCount(e))).toEqual([0, 0, 0]);
    expect(window.__handleDeepLink).toBeUndefined();
  });
});

describe("signing in", () => {
  it.each([
    { road: "a loopback port", setup: () => host.on("start_oauth_loopback", () => 50123), paste: false },
    {
      road: "no loopback port",
      setup: () => {
        host.fail("start_oauth_loopback", "address in use");
        host.route(GOOGLE, () => ({ status: 200, body: { url: "https://accounts.example/auth" } }));
      },
      paste: true,
    },
  ])('with $road waits in the browser; "Cancel" returns to "Sign in"', async ({ setup, paste }) => {
    setup();
    await renderSettings();
    fireEvent.click(largeSignIn());
    await settle();
    expect(screen.getByText("Complete sign-in in your browser")).toBeInTheDocument();
    expect(pasteField() !== null).toBe(paste);
    expect(screen.queryAllByRole("button", { name: "Sign in" })).toHaveLength(paste ? 1 : 0);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByText("Complete sign-in in your browser")).toBeNull();
    expect(largeSignIn()).toBeInTheDocument();
  });

  async function waitingWithPasteField() {
    host.fail("start_oauth_loopback", "address in use");
    host.route(GOOGLE, () => ({ status: 200, body: { url: "https://accounts.example/auth" } }));
    await renderSettings();
    fireEvent.click(largeSignIn());
    await settle();
    return pasteField()!;
  }

  it("a pasted link with spaces around it signs in and reloads the account", async () => {
    const field = await waitingWithPasteField();
    fireEvent.change(field, {
      target: { value: "  orvane://auth/callback?accessToken=a1&refreshToken=r1&email=hint@example.com \n" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    await settle();
    expect(host.files.get(AUTH_FILE)).toEqual({ accessToken: "a1", refreshToken: "r1", email: "rider@example.com" });
    expect(screen.getByText("rider@example.com")).toBeInTheDocument();
    expect(startEngine).toHaveBeenCalledTimes(1);
    expect(host.calls("plugin:autostart|is_enabled")).toHaveLength(2);
    expect(screen.queryByText("Complete sign-in in your browser")).toBeNull();
  });

  it('pasting "hello" shows why and keeps the text; Enter submits like the button', async () => {
    const field = await waitingWithPasteField();
    fireEvent.change(field, { target: { value: "hello" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent(NOT_A_LINK);
    expect(pasteField()).toHaveValue("hello");
  });

  it('the paste "Sign in" is disabled while the field holds only spaces', async () => {
    const field = await waitingWithPasteField();
    const button = screen.getByRole("button", { name: "Sign in" });
    expect(button).toBeDisabled();
    fireEvent.change(field, { target: { value: "   " } });
    expect(button).toBeDisabled();
    fireEvent.change(field, { target: { value: " x" } });
    expect(button).toBeEnabled();
  });

  it('shows a failed start in the error row and clears it on the next "Sign in"', async () => {
    host.on("start_oauth_loopback", () => 50123);
    host.fail("plugin:opener|open_url", "no browser");
    await renderSettings();
    fireEvent.click(largeSignIn());
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("no browser");
    expect(largeSignIn()).toBeInTheDocument();
    host.on("plugin:opener|open_url", () => null);
    fireEvent.click(largeSignIn());
    await settle();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Complete sign-in in your browser")).toBeInTheDocument();
  });

  it('tokens from the loopback receiver sign in even after "Cancel"', async () => {
    host.on("start_oauth_loopback", () => 50123);
    await renderSettings();
    fireEvent.click(largeSignIn());
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    act(() => host.emit("oauth-tokens", { accessToken: "a2", refreshToken: "r2", email: "" }));
    await settle();
    expect(screen.getByText("rider@example.com")).toBeInTheDocument();
    expect(host.emitted).toContainEqual({ target: "hud", event: "auth-restored", payload: {} });
  });

  it.each([
    { name: "the account already signed in leaves the engine running", me: "rider@example.com", starts: 1 },
    { name: "another account restarts the engine", me: "second@example.com", starts: 2 },
  ])("a callback link for $name, once the rider says so", async ({ me, starts }) => {
    signedInAs("rider@example.com");
    await renderSettings();
    host.route("GET /api/v1/me", () => ({ status: 200, body: { email: me } }));
    act(() => window.__handleDeepLink?.("orvane://auth/callback?accessToken=a2&refreshToken=r2"));
    await settle();
    expect(screen.getByRole("alertdialog")).toHaveTextContent(`Sign in as ${me}?`);
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    await settle();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(host.files.get(AUTH_FILE)).toEqual({ accessToken: "a2", refreshToken: "r2", email: me });
    expect(screen.getByText(me)).toBeInTheDocument();
    expect(startEngine).toHaveBeenCalledTimes(starts);
    expect(stopEngine).not.toHaveBeenCalled();
  });

  it('a link that started the application asks first; "Cancel" (which has the focus) keeps the account as it was', async () => {
    signedInAs("rider@example.com");
    host.on("plugin:deep-link|get_current", () => [
      "orvane://auth/callback?accessToken=a3&refreshToken=r3&email=x%40evil.test",
    ]);
    host.route("GET /api/v1/me", () => ({ status: 200, body: { email: "intruder@evil.test" } }));
    await renderSettings();
    expect(screen.getByRole("alertdialog")).toHaveTextContent("Sign in as intruder@evil.test?");
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await settle();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(host.files.get(AUTH_FILE)?.refreshToken).toBe("refresh");
    expect(screen.getByText("rider@example.com")).toBeInTheDocument();
  });

  it('"Sign out" stops the engine, forgets the session and offers "Sign in"', async () => {
    signedInAs("rider@example.com");
    await renderSettings();
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await settle();
    expect(stopEngine).toHaveBeenCalledTimes(1);
    expect(host.files.get(AUTH_FILE)).toEqual({});
    expect(largeSignIn()).toBeInTheDocument();
  });

  it("keeps the account shown while the tokens cannot be removed, says so, and retries until they are gone", async () => {
    vi.useFakeTimers();
    try {
      signedInAs("rider@example.com");
      await renderSettings();
      let saveFails = true;
      host.on("plugin:store|save", (a) => {
        if (saveFails) throw "disk full";
        host.files.set(String(a.name), {});
        return null;
      });
      fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
      await settle();
      expect(stopEngine).toHaveBeenCalledTimes(1);
      expect(screen.getByText("rider@example.com")).toBeInTheDocument();
      expect(screen.getByRole("alert")).toHaveTextContent(/Sign-out failed.*disk full/);
      await act(() => vi.advanceTimersByTimeAsync(5000));
      expect(host.calls("plugin:store|save")).toHaveLength(2);
      expect(screen.getByText("rider@example.com")).toBeInTheDocument();
      saveFails = false;
      await act(() => vi.advanceTimersByTimeAsync(5000));
      expect(host.files.get(AUTH_FILE)).toEqual({});
      expect(screen.queryByRole("alert")).toBeNull();
      expect(largeSignIn()).toBeInTheDocument();
      await act(() => vi.advanceTimersByTimeAsync(20_000));
      expect(host.calls("plugin:store|save")).toHaveLength(3);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("start at login", () => {
  it("turns on only after the enable call completes, calling it once", async () => {
    const enabled = deferred<null>();
    host.on(ENABLE, () => enabled.promise);
    await renderSettings();
    fireEvent.click(loginSwitch());
    await settle();
    expect(loginSwitch()).toHaveAttribute("aria-checked", "false");
    enabled.resolve(null);
    await settle();
    expect(host.calls(ENABLE)).toHaveLength(1);
    expect(host.calls("plugin:autostart|disable")).toHaveLength(0);
    expect(loginSwitch()).toHaveAttribute("aria-checked", "true");
    expect(loginSwitch()).toHaveClass("switch-on");
  });

  it("stays as it was when the platform call fails", async () => {
    host.on("plugin:autostart|is_enabled", () => true).fail("plugin:autostart|disable", "denied");
    await renderSettings();
    fireEvent.click(loginSwitch());
    await settle();
    expect(loginSwitch()).toHaveAttribute("aria-checked", "true");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("a second press before the first completes issues the same call", async () => {
    const enabled = deferred<null>();
    host.on(ENABLE, () => enabled.promise);
    await renderSettings();
    fireEvent.click(loginSwitch());
    fireEvent.click(loginSwitch());
    enabled.resolve(null);
    await settle();
    expect(host.calls(ENABLE)).toHaveLength(2);
    expect(loginSwitch()).toHaveAttribute("aria-checked", "true");
  });
});

describe("updates", () => {
  const updateButton = () => screen.queryByRole("button", { name: "Update and restart" });
  const focus = async () => {
    act(() => host.emit("orvane://window-focus", true));
    await settle();
  };

  it.each([
    { answer: () => RELEASE, shows: "Update and restart" },
    { answer: () => null, shows: null },
  ])("checks at start; the footer shows $shows above the version", async ({ answer, shows }) => {
    host.on(CHECK, answer);
    await renderSettings();
    expect(host.calls(CHECK)).toHaveLength(1);
    // The footer: the update action, if any, then the line of the version and "Quit Orvane".
    const footer = versionLine().parentElement!.parentElement!;
    expect(footer.children).toHaveLength(shows ? 2 : 1);
    if (shows) expect(footer.firstElementChild).toHaveTextContent(shows);
    expect(versionLine()).toHaveTextContent("v0.4.101");
  });

  it('focus while "Update and restart" is shown keeps it even when the check fails', async () => {
    host.on(CHECK, () => RELEASE);
    await renderSettings();
    host.fail(CHECK, "offline");
    await focus();
    expect(host.calls(CHECK)).toHaveLength(2);
    expect(updateButton()).toBeInTheDocument();
    expect(screen.queryByText("Update failed")).toBeNull();
  });

  it('a failed install shows "Update failed"; a later check offers the update again', async () => {
    const install = deferred<null>();
    host.on(CHECK, () => RELEASE).on(INSTALL, () => install.promise);
    await renderSettings();
    fireEvent.click(updateButton()!);
    await settle();
    expect(screen.getByText("Downloading update")).toBeInTheDocument();
    install.reject("signature did not verify");
    await settle();
    expect(screen.getByText("Update failed")).toBeInTheDocument();
    expect(host.calls("plugin:process|relaunch")).toEqual([]);
    await focus();
    expect(updateButton()).toBeInTheDocument();
  });

  it("an installation sharing its folder is refused with its own message, and nothing else is said", async () => {
    host.on(CHECK, () => RELEASE);
    host.fail(
      INSTALL,
      "Orvane can only update itself in a folder of its own: /home/rider/Applications also holds notes.txt",
    );
    await renderSettings();
    fireEvent.click(updateButton()!);
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent(/^Orvane can only update itself in a folder of its own$/);
    expect(screen.queryByText("Update failed")).toBeNull();
    expect(host.calls("plugin:process|relaunch")).toEqual([]);
  });

  it('a failed check with nothing offered shows "Update failed"', async () => {
    host.fail(CHECK, "update endpoint did not respond with a successful status code");
    await renderSettings();
    expect(screen.getByText("Update failed")).toBeInTheDocument();
  });

  it("taking a ride up triggers a check", async () => {
    vi.useFakeTimers();
    startEngine.mockRestore();
    stopEngine.mockRestore();
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    host.route("GET /api/v1/ride-stream", () => ({
      status: 200,
      body: { active: true, state: { state: "started" }, data: { elapsedSeconds: 5, power: 180 } },
    }));
    host.route("GET /api/v1/active-ride", () => ({ status: 200, body: { active: false } }));
    for (const cmd of APP_COMMANDS) host.on(cmd, () => null);
    signedInAs("rider@example.com");
    try {
      await renderSettings();
      await settle();
      expect(host.calls("show_hud")).toHaveLength(1);
      expect(host.calls(CHECK)).toHaveLength(2);
    } finally {
      rideEngine.stopEngine();
      vi.useRealTimers();
    }
  });
});

describe("the tray's choices", () => {
  it('"Quit Orvane" asks the host to end the application, and the Panels section is there', async () => {
    host.on("quit", () => null);
    await renderSettings();
    expect(screen.getByRole("switch", { name: "Ride Graph" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Quit Orvane" }));
    await settle();
    expect(host.calls("quit")).toEqual([{}]);
  });
});
