#pragma once

// Registers the chart classes of the osu, BMS, StepMania and TJA files with
// the chart reader registry, so that song folders holding such files become
// chart sets. Called once at program start-up; calling it again is harmless.
void registerForeignChartReaders();
