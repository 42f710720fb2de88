/*
 * Maps each file extension to a factory that creates a fresh reader; the four BMS-family
 * extensions all create a ChartBMS.
 */
#include "ForeignChartReaders.h"

#include "ChartBMS.h"
#include "ChartOsu.h"
#include "ChartReaderRegistry.h"
#include "ChartSM.h"
#include "ChartTJA.h"

void registerForeignChartReaders() {
    ChartReaderRegistry& registry = ChartReaderRegistry::instance();
    registry.add(".osu", [] { return new ChartOsu; });
    for (const char* extension : {".bms", ".bme", ".bml", ".pms"}) registry.add(extension, [] { return new ChartBMS; });
    registry.add(".sm", [] { return new ChartSM; });
    registry.add(".tja", [] { return new ChartTJA; });
}
