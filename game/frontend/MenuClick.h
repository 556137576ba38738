#pragma once
// The click every menu button makes, through the sound manager when one is
// there.
namespace cb {
void playMenuClick();
}  // namespace cb
