#pragma once
#include <string>

namespace benchfolders {

// A temporary root that the data folders of this run point into (made before
// main, removed at exit), so a benchmark never touches the user's folders.
const std::string& root();

// A key chart of the own format with the given numbers of notes and tempo sections.
std::string generatedChart(int notes, int sections);

void writeFile(const std::string& path, const std::string& text);

}  // namespace benchfolders
