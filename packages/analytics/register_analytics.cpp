/*
 * Registers nothing; the function body is empty.
 */
#include "packages/analytics/register_analytics.h"

#include "engine/core/type_of.h"

namespace cb {

void registerAnalyticsComponents() {}

}  // namespace cb
