#pragma once

namespace cb {

void registerTrafficComponents();

}  // namespace cb
