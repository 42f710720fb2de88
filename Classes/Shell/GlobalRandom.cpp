/*
 * Defines the one generator instance that the header declares extern.
 */
#include "GlobalRandom.h"

GlobalRandom globalRandom;
