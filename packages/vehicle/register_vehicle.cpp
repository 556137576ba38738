/*
 * Makes this package's components known to the engine under text names that match their class
 * names; a new component of the package needs its own line here to be registered the same way.
 */
#include "packages/vehicle/register_vehicle.h"

#include "engine/core/type_of.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/steering_wheel.h"
#include "packages/vehicle/vehicle_button.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {

void registerVehicleComponents() {
    registerComponent<VehicleController>("VehicleController");
    registerComponent<VehicleInput>("VehicleInput");
    registerComponent<ChaseCamera>("ChaseCamera");
    registerComponent<VehicleButton>("VehicleButton");
    registerComponent<SteeringWheel>("SteeringWheel");
}

}  // namespace cb
