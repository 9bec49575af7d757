import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { hostBridge } from "./shell/core-host";

// A first page that proves the bridge: one command round trip and the call-event channel.
function BridgeCheck() {
  const [devices, setDevices] = useState("…");
  const [lastEvent, setLastEvent] = useState("none yet");

  useEffect(() => {
    const bridge = hostBridge();
    if (!bridge) {
      setDevices("The desktop host is not available.");
      return;
    }
    bridge
      .invoke("get_audio_devices")
      .then((result) => setDevices(JSON.stringify(result)))
      .catch((error: unknown) => setDevices(`Error: ${error instanceof Error ? error.message : String(error)}`));
    return bridge.listen("call-event", (payload) => setLastEvent(JSON.stringify(payload)));
  }, []);

  return (
    <main className="p-8 font-sans">
      <h1 className="text-2xl font-bold">Zub</h1>
      <p data-testid="devices">Audio devices: {devices}</p>
      <p data-testid="last-event">Last call event: {lastEvent}</p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <BridgeCheck />
  </StrictMode>,
);
