#include "packages/walker/register_walker.h"

#include "engine/core/type_of.h"

namespace cb {

void registerWalkerComponents() {}

}  // namespace cb
