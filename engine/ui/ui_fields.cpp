/*
 * Checks a number meant for an enum field before it is stored: with a count of 3, values 0 to 2
 * pass, while 3 or -1 logs an error naming the object and returns false.
 */
#include "engine/ui/ui_fields.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {

bool acceptEnumValue(const Component& owner, const char* field, int value, int count) {
    if (value >= 0 && value < count) return true;
    const GameObject* go = owner.gameObject();
    Log::error(cat("object '", go ? go->path() : std::string("?"), "': component '", owner.type().name,
                   "': field '", field, "': ", value, " is not one of 0 to ", count - 1,
                   "; the field keeps its value"));
    return false;
}

}  // namespace cb
