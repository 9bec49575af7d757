import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { hostBridge } from "./shell/core-host";

// A first page that proves the bridge: command round trips, the call-event channel and deep links.
function BridgeCheck() {
  const [version, setVersion] = useState("…");
  const [devices, setDevices] = useState("…");
  const [lastEvent, setLastEvent] = useState("none yet");
  const [lastLink, setLastLink] = useState("none yet");

  useEffect(() => {
    const bridge = hostBridge();
    if (!bridge) {
      setDevices("The desktop host is not available.");
      return;
    }
    const describe = (error: unknown) => `Error: ${error instanceof Error ? error.message : String(error)}`;
    bridge
      .invoke("plugin:app|version")
      .then((result) => setVersion(String(result)))
      .catch((error: unknown) => setVersion(describe(error)));
    bridge
      .invoke("get_audio_devices")
      .then((result) => setDevices(JSON.stringify(result)))
      .catch((error: unknown) => setDevices(describe(error)));
    const stopCallEvents = bridge.listen("call-event", (payload) => setLastEvent(JSON.stringify(payload)));
    const stopLinks = bridge.listen("deep-link://new-url", (payload) => setLastLink(JSON.stringify(payload)));
    return () => {
      stopCallEvents();
      stopLinks();
    };
  }, []);

  return (
    <main className="p-8 font-sans">
      <h1 className="text-2xl font-bold">Zub</h1>
      <p data-testid="version">Version: {version}</p>
      <p data-testid="devices">Audio devices: {devices}</p>
      <p data-testid="last-event">Last call event: {lastEvent}</p>
      <p data-testid="last-link">Last deep link: {lastLink}</p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <BridgeCheck />
  </StrictMode>,
);
