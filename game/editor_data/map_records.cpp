/*
 * Makes the blank record that stands in for a deleted object.
 */
#include "game/editor_data/map_records.h"

namespace rf {

ObjectMapInfo ObjectMapInfo::tombstone(int32_t idObject) {
  ObjectMapInfo r;
  r.idObject = idObject;
  // Scale is the one member that starts non-blank, at (1, 1, 1).
  r.scaleObject = {};
  return r;
}

}  // namespace rf
