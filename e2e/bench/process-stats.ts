// What /proc says about the app's processes, for the benches' CPU figures.
import { readdirSync, readFileSync } from "node:fs";
import { descendantsOf } from "../rig/processes.ts";

export const CLOCK_TICKS_PER_SECOND = 100; // Linux USER_HZ

/** User plus system CPU time of `pid`, in clock ticks; 0 once the process has ended. */
export function cpuTicks(pid: number): number {
  return ticksIn(`/proc/${pid}/stat`);
}

function ticksIn(statFile: string): number {
  let stat: string;
  try {
    stat = readFileSync(statFile, "utf8");
  } catch {
    return 0;
  }
  // Fields after the command name (which may hold spaces) start with the state, field 3.
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]); // utime + stime
}

/** The first process below `root` with this name (as /proc gives it: at most 15 characters). */
export function processNamed(root: number, name: string): number | undefined {
  return descendantsOf(root).find((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, "utf8").trim() === name;
    } catch {
      return false;
    }
  });
}

/** CPU ticks of each thread of `pid` by thread name (threads of one name summed; the main thread as
 * "main"), for telling which work costs. */
export function threadTicks(pid: number): Map<string, number> {
  const byName = new Map<string, number>();
  let tasks: string[];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return byName;
  }
  for (const task of tasks) {
    let name: string;
    try {
      name = task === `${pid}` ? "main" : readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim();
    } catch {
      continue; // the thread ended
    }
    byName.set(name, (byName.get(name) ?? 0) + ticksIn(`/proc/${pid}/task/${task}/stat`));
  }
  return byName;
}
