// Reads one AWS event stream message (the framing of every speech-stream message) far enough
// to tell what it carries. Checks no CRC: the tap only looks, the two ends do the checking.
//
//   prelude: total length (4) | headers length (4) | prelude CRC (4), all big-endian
//   headers: name length (1) | name | value type (1) | value (type 7: length (2) | bytes)
//   payload, then the message CRC (4)

export interface EventStreamFrame {
  headers: Record<string, string>;
  payload: Buffer;
}

const STRING_VALUE = 7;

export function readEventStreamFrame(message: Buffer): EventStreamFrame | undefined {
  if (message.length < 16) return undefined;
  const total = message.readUInt32BE(0);
  const headersLength = message.readUInt32BE(4);
  if (total !== message.length || 12 + headersLength > total - 4) return undefined;
  const headers: Record<string, string> = {};
  for (let offset = 12; offset < 12 + headersLength; ) {
    const nameLength = message[offset];
    const name = message.toString("ascii", offset + 1, offset + 1 + nameLength);
    const type = message[offset + 1 + nameLength];
    if (type !== STRING_VALUE) return undefined; // neither end sends other value types
    const valueLength = message.readUInt16BE(offset + 2 + nameLength);
    const valueStart = offset + 4 + nameLength;
    headers[name] = message.toString("utf8", valueStart, valueStart + valueLength);
    offset = valueStart + valueLength;
  }
  return { headers, payload: message.subarray(12 + headersLength, total - 4) };
}

// The loudest sample of 16-bit little-endian PCM, 0–32768.
export function peakLevel(pcm: Buffer): number {
  let peak = 0;
  for (let offset = 0; offset + 1 < pcm.length; offset += 2) peak = Math.max(peak, Math.abs(pcm.readInt16LE(offset)));
  return peak;
}

// Byte offset just after the last sample louder than `level`, or 0 for a silent chunk.
export function voiceEnd(pcm: Buffer, level: number): number {
  for (let offset = pcm.length - 2; offset >= 0; offset -= 2) {
    if (Math.abs(pcm.readInt16LE(offset)) > level) return offset + 2;
  }
  return 0;
}
