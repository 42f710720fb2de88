#include "ChartScriptImages.h"

#include "ChartVC.h"
#include "Script/UIS.h"

// Hands UIS::preloadImages to ChartVC as its script image lister.
void installChartScriptImages() { ChartVC::setScriptImageLister(&UIS::preloadImages); }
