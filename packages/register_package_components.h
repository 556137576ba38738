#pragma once
namespace cb {
// Makes every package's components creatable from data. Called once at start.
void registerPackageComponents();
}  // namespace cb
