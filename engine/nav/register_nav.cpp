#include "engine/nav/register_nav.h"

#include "engine/core/type_of.h"

namespace cb {

void registerNavComponents() {}

}  // namespace cb
