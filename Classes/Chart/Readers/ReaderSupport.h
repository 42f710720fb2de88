#pragma once
#include <cstdint>
#include <fstream>

#include "VtChart.h"

// Steps that every foreign chart reader shares.

// Takes the given path (null keeps the record's) with its folder and opens
// the chart file: 0, or -2 when it cannot be read.
int openChartFile(VtChart& chart, const char* path, std::ifstream& in);

// A new sample list holding the chart's music at the given time (empty when
// the chart names no music).
std::unique_ptr<SampleList> musicSamples(VtChart& chart, int32_t time);

// Hands a parser's sections to out; with take the parser gives them up.
void handOverSections(TimePointList& own, TimePointList& out, bool take);
