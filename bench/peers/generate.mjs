// Larger charts of each format, written into a folder for both sides of the
// comparison. Every generator is deterministic, so runs compare the same files.
import * as fs from "node:fs";
import * as path from "node:path";

function osuMania(notes) {
  const lines = ["osu file format v14", "", "[General]", "AudioFilename: audio.mp3", "PreviewTime: 1000", "Mode: 3", "",
    "[Metadata]", "Title:Generated", "Artist:Bench", "Creator:bench", "Version:7K", "", "[Difficulty]",
    "HPDrainRate:8", "CircleSize:7", "OverallDifficulty:8", "ApproachRate:5", "SliderMultiplier:1.4",
    "SliderTickRate:1", "", "[TimingPoints]"];
  for (let i = 0; i < 40; ++i) lines.push(`${i * 25000},${400 - i},4,2,0,100,1,0`, `${i * 25000 + 12500},-50,4,2,0,100,0,0`);
  lines.push("", "[HitObjects]");
  for (let i = 0; i < notes; ++i) {
    const x = 36 + 73 * (i % 7);
    const t = i * 50;
    lines.push(i % 10 === 0 ? `${x},192,${t},128,0,${t + 40}:0:0:0:0:` : `${x},192,${t},1,0,0:0:0:0:`);
  }
  return lines.join("\n") + "\n";
}

function osuStandard(objects) {
  const lines = ["osu file format v14", "", "[General]", "AudioFilename: audio.mp3", "PreviewTime: 1000", "Mode: 0", "",
    "[Metadata]", "Title:Generated", "Artist:Bench", "Creator:bench", "Version:Insane", "", "[Difficulty]",
    "HPDrainRate:6", "CircleSize:4", "OverallDifficulty:8", "ApproachRate:9", "SliderMultiplier:1.8",
    "SliderTickRate:1", "", "[Events]", "0,0,\"bg.jpg\",0,0", "", "[TimingPoints]"];
  for (let i = 0; i < 40; ++i) lines.push(`${i * 25000},${400 - i},4,2,0,100,1,0`, `${i * 25000 + 12500},-80,4,2,0,100,0,0`);
  lines.push("", "[Colours]", "Combo1 : 255,128,0", "Combo2 : 0,128,255", "", "[HitObjects]");
  for (let i = 0; i < objects; ++i) {
    const x = 64 + ((i * 37) % 384);
    const y = 48 + ((i * 53) % 288);
    const t = i * 160;
    if (i % 3 === 0) {
      const kind = ["L", "B", "P"][(i / 3) % 3];
      const points = kind === "L" ? `${x + 80}:${y}` : kind === "B" ? `${x + 40}:${y + 60}|${x + 90}:${y}|${x + 120}:${y + 40}` : `${x + 40}:${y + 40}|${x + 80}:${y}`;
      lines.push(`${x},${y},${t},2,0,${kind}|${points},1,100,0|0,0:0|0:0,0:0:0:0:`);
    } else {
      lines.push(`${x},${y},${t},1,0,0:0:0:0:`);
    }
  }
  return lines.join("\n") + "\n";
}

function bms(notes) {
  const lines = ["*---------------------- HEADER FIELD", "#PLAYER 1", "#GENRE Bench", "#TITLE Generated",
    "#ARTIST Bench", "#BPM 150", "#PLAYLEVEL 12", "#RANK 2", "#DIFFICULTY 4", "#STAGEFILE stage.png"];
  for (let i = 1; i < 200; ++i) lines.push(`#WAV${i.toString(36).toUpperCase().padStart(2, "0")} sound${i}.wav`);
  lines.push("#BPM01 180.5", "#BPM02 120", "#STOP01 96", "", "*---------------------- MAIN DATA FIELD");
  const channels = [16, 11, 12, 13, 14, 15, 18, 19];
  const perMeasure = 16;
  const measures = Math.ceil(notes / perMeasure);
  for (let m = 1; m <= measures; ++m) {
    const measure = String(m % 1000).padStart(3, "0");
    if (m % 20 === 0) lines.push(`#${measure}08:0001`);
    if (m % 37 === 0) lines.push(`#${measure}09:0100`);
    if (m % 13 === 0) lines.push(`#${measure}03:${(100 + (m % 100)).toString(16).toUpperCase()}`);
    lines.push(`#${measure}01:` + Array.from({ length: 8 }, (_, k) => (k + m) % 36 ? (((k + m) % 199) + 1).toString(36).toUpperCase().padStart(2, "0") : "00").join(""));
    for (let c = 0; c < channels.length; ++c) {
      let data = "";
      for (let k = 0; k < 16; ++k) data += (k + c + m) % 8 === 0 ? (((k * 7 + c + m) % 199) + 1).toString(36).toUpperCase().padStart(2, "0") : "00";
      lines.push(`#${measure}${channels[c]}:${data}`);
    }
  }
  return lines.join("\n") + "\n";
}

function stepmania(charts, notesPerChart) {
  const lines = ["#TITLE:Generated;", "#ARTIST:Bench;", "#CREDIT:bench;", "#BANNER:bn.png;", "#BACKGROUND:bg.png;",
    "#MUSIC:audio.ogg;", "#OFFSET:-0.050;", "#SAMPLESTART:30;", "#SAMPLELENGTH:12;",
    "#BPMS:0.000=150.000,64.000=160.000,128.000=170.000,256.000=150.000;", "#STOPS:32.000=0.250,96.000=0.125;", ""];
  const difficulties = ["Beginner", "Easy", "Medium", "Hard", "Challenge"];
  const rows = ["1000", "0100", "0010", "0001", "0000", "1001", "0000", "0110"];
  for (let c = 0; c < charts; ++c) {
    lines.push("//---------------dance-single - ----------------", "#NOTES:", "     dance-single:", "     :",
      `     ${difficulties[c % difficulties.length]}:`, `     ${3 + c * 2}:`, "     0.000,0.000,0.000,0.000,0.000:");
    for (let i = 0; i < notesPerChart; ++i) {
      lines.push(rows[(i + c) % rows.length]);
      if (i % 16 === 15) lines.push(",");
    }
    lines.push(";");
  }
  return lines.join("\n") + "\n";
}

function tja(courses, measuresPerCourse) {
  const lines = ["TITLE:Generated", "SUBTITLE:--Bench", "BPM:150", "WAVE:audio.ogg", "OFFSET:-1.5", "DEMOSTART:20", ""];
  for (let c = 0; c < courses; ++c) {
    lines.push(`COURSE:${c}`, `LEVEL:${3 + c * 2}`, "BALLOON:10,12", "SCOREINIT:500", "SCOREDIFF:120", "", "#START");
    for (let m = 0; m < measuresPerCourse; ++m) {
      if (m % 40 === 0) lines.push(`#BPMCHANGE ${140 + (m % 30)}`);
      if (m % 25 === 0) lines.push("#GOGOSTART");
      if (m % 25 === 10) lines.push("#GOGOEND");
      lines.push(m % 50 === 49 ? "7000000080000000," : "1211201210221120,");
    }
    lines.push("#END", "");
  }
  return lines.join("\n") + "\n";
}

export function generateCharts(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const files = {
    "generated_mania.osu": osuMania(20000),
    "generated_standard.osu": osuStandard(6000),
    "generated.bme": bms(20000),
    "generated.sm": stepmania(5, 4000),
    "generated.tja": tja(4, 500),
  };
  return Object.entries(files).map(([name, text]) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, text);
    return file;
  });
}
