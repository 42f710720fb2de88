/*
 * Hands out the one process-wide StageDecor, built on first use.
 */
#include "StageDecor.h"

StageDecor& StageDecor::get() {
    static StageDecor decor;
    return decor;
}
