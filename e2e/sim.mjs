// The simulator's control endpoint, as the end-to-end tests drive it.

export function simControl(baseUrl) {
  async function call(method, path, body) {
    const response = await fetch(baseUrl + path, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(10000),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${text}`);
    return JSON.parse(text);
  }
  return {
    status: () => call("GET", "/sim/status"),
    startRide: () => call("POST", "/sim/ride/start", {}),
    stopRide: () => call("POST", "/sim/ride/stop", {}),
    setFaults: (faults) => call("POST", "/sim/faults", faults),
    clearFaults: () => call("DELETE", "/sim/faults"),
    mintSession: (body) => call("POST", "/sim/session", body),
    pairings: async () => (await call("GET", "/sim/pairings")).pairings,
    /** How many pairings the trainer application accepted: each is a LAN link the application authenticated. */
    acceptedPairings: async () => (await call("GET", "/sim/pairings")).pairings.filter((p) => p.accepted).length,
    requests: async () => (await call("GET", "/sim/requests")).requests,
    clearRequests: () => call("DELETE", "/sim/requests"),
  };
}

/** The gaps in milliseconds between the requests for `path`. */
export function gapsBetween(requests, path) {
  const times = requests.filter((r) => r.path.split("?")[0] === path).map((r) => r.atMs);
  return times.slice(1).map((t, i) => t - times[i]);
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
