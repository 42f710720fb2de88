#pragma once
#include <cstdint>
#include <fstream>

#include "VtChart.h"

// Steps that every foreign chart reader shares.

// Takes the given path (null keeps the record's) with its folder and opens
// the chart file: 0, or -2 when it cannot be read.
int openChartFile(VtChart& chart, const char* path, std::ifstream& in);

// The chart's music as a sample at the given time; null when it names none.
SampleObject* musicSample(VtChart& chart, int32_t time);

// Hands a parser's sections to out; with take the parser gives them up.
void handOverSections(TimePointList& own, TimePointList& out, bool take);
