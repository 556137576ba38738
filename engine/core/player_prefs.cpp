// PlayerPrefs: the save store of the running engine.
#include "engine/core/player_prefs.h"

#include "engine/core/engine.h"

namespace cb {

// Nothing is cached here: each call asks for the current engine and uses its store, so an engine
// must be current before any of these is used.
int PlayerPrefs::getInt(const std::string& key, int def) { return Engine::current().store().getInt(key, def); }
float PlayerPrefs::getFloat(const std::string& key, float def) { return Engine::current().store().getFloat(key, def); }
std::string PlayerPrefs::getString(const std::string& key, const std::string& def) {
    return Engine::current().store().getString(key, def);
}
// Tells a stored 0 or "" apart from a key never written, which the getters' default results cannot
// do.
bool PlayerPrefs::hasKey(const std::string& key) { return Engine::current().store().hasKey(key); }
void PlayerPrefs::setInt(const std::string& key, int v) { Engine::current().store().setInt(key, v); }
void PlayerPrefs::setFloat(const std::string& key, float v) { Engine::current().store().setFloat(key, v); }
void PlayerPrefs::setString(const std::string& key, const std::string& v) { Engine::current().store().setString(key, v); }
void PlayerPrefs::deleteKey(const std::string& key) { Engine::current().store().deleteKey(key); }
void PlayerPrefs::deleteAll() { Engine::current().store().deleteAll(); }
// The setters and deletions above do not commit; this is the one call here that does.
void PlayerPrefs::save() { Engine::current().store().commit(); }

}  // namespace cb
