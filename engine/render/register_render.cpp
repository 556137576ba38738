#include "engine/render/register_render.h"

#include "engine/core/type_of.h"

namespace cb {

void registerRenderComponents() {}

}  // namespace cb
