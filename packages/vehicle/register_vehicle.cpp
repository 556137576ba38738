#include "packages/vehicle/register_vehicle.h"

#include "engine/core/type_of.h"

namespace cb {

void registerVehicleComponents() {}

}  // namespace cb
