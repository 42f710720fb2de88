#pragma once

// Lets own-format charts list the images their skin and background-animation
// scripts name among their resource files (uploads and exports send them).
// The hub installs it once at start; calling it again changes nothing.
void installChartScriptImages();
