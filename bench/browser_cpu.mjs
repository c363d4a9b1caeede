// The CPU of a browser: of its process and every process under it, from /proc.
import { readFileSync, readdirSync } from "node:fs";

const tick = 100;  // clock ticks a second of /proc/PID/stat (USER_HZ)

// CPU seconds so far of `pid` and every process under it.
export function treeCpu(pid) {
  const parent = new Map(), cpu = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "latin1");
    } catch {
      continue;
    }
    const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(name), Number(f[1]));
    cpu.set(Number(name), (Number(f[11]) + Number(f[12])) / tick);
  }
  let total = 0;
  for (const [p] of cpu) {
    for (let q = p; q; q = parent.get(q)) {
      if (q === pid) {
        total += cpu.get(p);
        break;
      }
    }
  }
  return total;
}

// The CPU of `pid`'s processes while `during` runs, in percent of one core.
export async function cpuPercent(pid, during) {
  const c0 = treeCpu(pid), t0 = performance.now();
  await during();
  return (100 * (treeCpu(pid) - c0)) / ((performance.now() - t0) / 1000);
}
