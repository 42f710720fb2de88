/*
 * Fills in a set's missing song id; a null set or a 0 id changes nothing.
 */
#include "SongIdentity.h"

#include "ChartSet.h"

void setSongIdOnce(ChartSet* set, uint32_t sid) {
    if (set && sid != 0 && set->record.sid() == 0) set->record.set_sid(sid);
}
