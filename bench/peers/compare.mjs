// Times the chart readers and their JavaScript peers on the same files in one
// run and prints the ratios (peer time / reader time: above 1, the reader is
// faster). Run through bench/peers/run, which installs the peers and builds
// the reader timing tool.
//   node compare.mjs TIMING-TOOL FIXTURE-FOLDER [--min-ms N]
import { execFileSync } from "node:child_process";
import * as fs from "node:fs";
import * as os from "node:os";
import * as path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";
import { generateCharts } from "./generate.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { BeatmapDecoder } = require("osu-parsers");
const BMS = require("bms");
// The package exports its folder parser only; its file parser is what a reader compares with.
const { parseSm } = await import(pathToFileURL(path.join(here, "node_modules/simfile-parser/dist/parsers/parseSm.js")).href);

const [tool, fixtureFolder, ...rest] = process.argv.slice(2);
const minMsAt = rest.indexOf("--min-ms");
const minMs = minMsAt >= 0 ? Number(rest[minMsAt + 1]) : 300;

// Each peer does the work that gives what the reader's load gives: the
// header load names the song, counts the notes and finds tempo and length;
// the full load also times every note and sound. simfile-parser reads every
// chart of a file in one call, for both.
const osuDecoder = new BeatmapDecoder();
const osuFull = { parseStoryboard: false };
const osuHeader = { parseStoryboard: false, parseColours: false, parseEditor: false };

function bmsChart(file) {
  const buffer = fs.readFileSync(file);
  const text = BMS.Reader.read(buffer, BMS.Reader.getReaderOptionsFromFilename(file));
  return BMS.Compiler.compile(text).chart;
}

function bmsHeader(file) {
  const chart = bmsChart(file);
  const info = BMS.SongInfo.fromBMSChart(chart);
  const timing = BMS.Timing.fromBMSChart(chart);
  const notes = BMS.Notes.fromBMSChart(chart).all();
  const last = notes.length ? timing.beatToSeconds(notes[notes.length - 1].beat) : 0;
  return [info.title, notes.length, last, timing.getEventBeats().length];
}

function bmsFull(file) {
  const chart = bmsChart(file);
  const info = BMS.SongInfo.fromBMSChart(chart);
  const timing = BMS.Timing.fromBMSChart(chart);
  const keysounds = BMS.Keysounds.fromBMSChart(chart);
  const notes = BMS.Notes.fromBMSChart(chart).all();
  let sum = 0;
  for (const note of notes) {
    sum += timing.beatToSeconds(note.beat);
    if (note.endBeat !== undefined) sum += timing.beatToSeconds(note.endBeat);
    if (keysounds.get(note.keysound)) sum += 1;
  }
  return [info.title, sum];
}

const peers = {
  ".osu": {
    name: "osu-parsers",
    header: (file) => osuDecoder.decodeFromString(fs.readFileSync(file).toString(), osuHeader),
    full: (file) => osuDecoder.decodeFromString(fs.readFileSync(file).toString(), osuFull),
  },
  ".bms": { name: "bms", header: bmsHeader, full: bmsFull },
  ".bme": { name: "bms", header: bmsHeader, full: bmsFull },
  ".pms": { name: "bms", header: bmsHeader, full: bmsFull },
  ".sm": {
    name: "simfile-parser",
    header: (file) => parseSm(fs.readFileSync(file).toString()),
    full: (file) => parseSm(fs.readFileSync(file).toString()),
  },
};

// Milliseconds of the fastest run, after warming the JIT up.
function fastest(step) {
  for (let i = 0; i < 20; ++i) step();
  let best = Infinity;
  const begin = performance.now();
  for (let runs = 0; runs < 5 || performance.now() - begin < minMs; ++runs) {
    const start = performance.now();
    step();
    best = Math.min(best, performance.now() - start);
  }
  return best;
}

const fixtures = fs.readdirSync(fixtureFolder)
  .filter((name) => /\.(osu|bms|bme|pms|sm|tja)$/.test(name))
  .sort()
  .map((name) => path.join(fixtureFolder, name));
const generatedFolder = fs.mkdtempSync(path.join(os.tmpdir(), "vireta-peers-"));
const files = [...fixtures, ...generateCharts(generatedFolder)];

const output = execFileSync(tool, ["--min-ms", String(minMs), ...files], { encoding: "utf8", maxBuffer: 1 << 26 });
const ours = new Map();
for (const line of output.split("\n")) {
  if (!line.startsWith("{")) continue;
  const result = JSON.parse(line);
  ours.set(result.file, result);
}

const format = (ms) => (ms >= 1 ? ms.toFixed(2) : ms.toFixed(4)).padStart(9);
const ratio = (peer, own) => (peer / own).toFixed(1).padStart(7) + "x";
console.log(["file".padEnd(26), "peer".padEnd(15), "bytes".padStart(8), "header ms", "peer ms  ", " ratio  ",
  "full ms  ", "peer ms  ", " ratio"].join(" "));
// The lowest ratios of each peer, apart for the small fixtures (where opening
// and reading the file, the same on both sides, is most of the time) and the
// generated charts (where the parsing is).
const worst = { fixtures: {}, generated: {} };
for (const file of files) {
  const own = ours.get(file);
  const extension = path.extname(file);
  const peer = peers[extension];
  const name = path.basename(file).padEnd(26);
  const bytes = String(fs.statSync(file).size).padStart(8);
  if (!own || own.error) {
    console.log(`${name} ${"".padEnd(15)} ${bytes} reader: ${own ? own.error : "no result"}`);
    continue;
  }
  if (!peer) {
    console.log(`${name} ${"(none)".padEnd(15)} ${bytes} ${format(own.header_ms)} ${"".padEnd(9)} ${"".padEnd(8)} ${format(own.full_ms)}`);
    continue;
  }
  let peerHeader, peerFull;
  try {
    peerHeader = fastest(() => peer.header(file));
    peerFull = fastest(() => peer.full(file));
  } catch (error) {
    console.log(`${name} ${peer.name.padEnd(15)} ${bytes} peer fails: ${String(error.message || error).split("\n")[0]}`);
    continue;
  }
  console.log(`${name} ${peer.name.padEnd(15)} ${bytes} ${format(own.header_ms)} ${format(peerHeader)} ${ratio(peerHeader, own.header_ms)} ${format(own.full_ms)} ${format(peerFull)} ${ratio(peerFull, own.full_ms)}`);
  const group = worst[fixtures.includes(file) ? "fixtures" : "generated"];
  const entry = (group[peer.name] ??= { header: Infinity, full: Infinity });
  entry.header = Math.min(entry.header, peerHeader / own.header_ms);
  entry.full = Math.min(entry.full, peerFull / own.full_ms);
}
for (const [group, peersOfGroup] of Object.entries(worst)) {
  console.log(`\nlowest ratio per peer on the ${group} (header, full):`);
  for (const [name, entry] of Object.entries(peersOfGroup))
    console.log(`  ${name.padEnd(15)} ${entry.header.toFixed(1)}x ${entry.full.toFixed(1)}x`);
}
fs.rmSync(generatedFolder, { recursive: true, force: true });
