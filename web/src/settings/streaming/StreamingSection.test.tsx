import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { BrowserSourceState } from "../../core/contract";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { BROWSER_SOURCE_OFF } from "./browserSourceState";
import { StreamingSection } from "./StreamingSection";
import { useBrowserSource } from "./useBrowserSource";

let bridge: FakeBridge;
let host: BrowserSourceState;
const token = "q7Vd0_5ZQm-3yJ8c1xKf2A";

/** A host that takes every choice, but a port it cannot use. */
function installHost(busyPort: number | null = null) {
  host = { ...BROWSER_SOURCE_OFF };
  bridge = installFakeBridge("settings")
    .on("browser_source", () => host)
    .on("choose_browser_source", ({ enabled, port, lan }) => {
      const busy = enabled === true && port === busyPort;
      host = {
        ...host,
        enabled: enabled as boolean,
        port: port as number,
        lan: lan as boolean,
        listening: enabled === true && !busy,
        error: busy
          ? `Port ${busyPort} cannot be used: could not listen on 127.0.0.1:${busyPort}: Address already in use`
          : null,
        localUrl: `http://127.0.0.1:${port}`,
        lanUrl: lan ? `http://192.168.1.23:${port}` : null,
        token: lan ? token : null,
      };
      return host;
    })
    .on("new_browser_source_link", () => (host = { ...host, token: "AAAAAAAAAAAAAAAAAAAAAA" }));
}

function Streaming() {
  const source = useBrowserSource();
  return <StreamingSection state={source.state} onChoose={source.choose} onNewLink={source.newLink} />;
}

async function mount() {
  render(<Streaming />);
  await act(async () => {});
}

async function toggle(name: string) {
  await act(async () => void fireEvent.click(screen.getByRole("switch", { name })));
}

const linkOf = (caption: string) => (screen.getByLabelText(`${caption} link`) as HTMLInputElement).value;
const calls = (cmd: string) => bridge.invocations.filter((i) => i.cmd === cmd).map((i) => i.args);

describe("the settings window's Streaming section", () => {
  beforeEach(() => installHost());

  it("is off until switched on, then gives the links of the whole HUD and of one group", async () => {
    await mount();
    expect(screen.getByRole("switch", { name: "Show the HUD in a browser" })).toHaveAttribute("aria-checked", "false");
    expect(screen.queryByLabelText("Whole HUD link")).toBeNull();

    await toggle("Show the HUD in a browser");
    expect(calls("choose_browser_source")).toEqual([{ enabled: true, port: 8740, lan: false }]);
    expect(linkOf("Whole HUD")).toBe("http://127.0.0.1:8740/overlay");
    expect(linkOf("One group")).toBe("http://127.0.0.1:8740/overlay/progress");
    fireEvent.change(screen.getByRole("combobox", { name: "Group" }), { target: { value: "power" } });
    expect(linkOf("One group")).toBe("http://127.0.0.1:8740/overlay/power");
  });

  it("sends a port the rider types and shows why one cannot be used", async () => {
    installHost(8740);
    await mount();
    await toggle("Show the HUD in a browser");
    expect(screen.getByRole("alert")).toHaveTextContent(
      "Port 8740 cannot be used: could not listen on 127.0.0.1:8740: Address already in use",
    );
    expect(screen.queryByLabelText("Whole HUD link")).toBeNull();

    const field = screen.getByLabelText("Port");
    fireEvent.change(field, { target: { value: "99999" } });
    expect(screen.getByText("A port is a number from 1 to 65535")).toBeInTheDocument();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(calls("choose_browser_source")).toHaveLength(1);

    fireEvent.change(field, { target: { value: "9100" } });
    await act(async () => void fireEvent.keyDown(field, { key: "Enter" }));
    expect(calls("choose_browser_source").at(-1)).toEqual({ enabled: true, port: 9100, lan: false });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(linkOf("Whole HUD")).toBe("http://127.0.0.1:9100/overlay");
  });

  it("gives other devices a link with the token, its QR code, and a new link on request", async () => {
    await mount();
    await toggle("Show the HUD in a browser");
    await toggle("Allow other devices on this network");
    expect(calls("choose_browser_source").at(-1)).toEqual({ enabled: true, port: 8740, lan: true });
    expect(linkOf("Other devices")).toBe(`http://192.168.1.23:8740/overlay?token=${token}`);
    expect(linkOf("Whole HUD")).toBe(`http://127.0.0.1:8740/overlay?token=${token}`);
    expect(
      screen.getByRole("img", { name: "QR code of the link for other devices" }).querySelector("path"),
    ).not.toBeNull();

    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "New link" })));
    expect(linkOf("Other devices")).toBe("http://192.168.1.23:8740/overlay?token=AAAAAAAAAAAAAAAAAAAAAA");
  });

  it("copies a link", async () => {
    const copied: string[] = [];
    Object.assign(navigator, { clipboard: { writeText: async (text: string) => void copied.push(text) } });
    await mount();
    await toggle("Show the HUD in a browser");
    await act(async () => void fireEvent.click(screen.getAllByRole("button", { name: "Copy link" })[0]!));
    expect(copied).toEqual(["http://127.0.0.1:8740/overlay"]);
    expect(screen.getAllByRole("button", { name: /Copied|Copy link/ })[0]).toHaveTextContent("Copied");
  });
});
