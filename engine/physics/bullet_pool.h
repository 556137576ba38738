#pragma once
// Bullet's own memory (shapes, collision objects, broadphase proxies, contact
// pairs) comes from free lists by size class that keep what is freed for the
// next request: rebuilding a body or switching a zone on mid-level then takes
// no heap allocation once a first level has warmed the lists. Installed while
// the program starts, before Bullet allocates anything; left out under
// AddressSanitizer, which should see Bullet's frees.
namespace cb {
// True when Bullet allocates from the pool.
bool bulletPoolInstalled();
}  // namespace cb
