/*
 * Keeps a list of scheduled notes, mirrors it to a JSON file and passes due notes to a delivery.
 * The constructor loads the list, scheduling and cancelling change it, and afterLateUpdate() takes
 * out what has fallen due. Each of these only sets dirty_ when the list changes; endOfFrame() does
 * the writing, so many changes in one frame cost one write. initialize() has to come before notes
 * can be created or scheduled, but loaded notes are delivered without it.
 */
#include "packages/notifications/local_notifications.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"

namespace cb {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kFileName = "notifications.json";

Json toJson(const PendingNotification& p) {
    const Notification& n = p.notification;
    Json j = {{"id", n.id},          {"title", n.title},         {"body", n.body},
              {"group", n.group},    {"deliveryTime", n.deliveryTime}, {"smallIcon", n.smallIcon},
              {"largeIcon", n.largeIcon}, {"reschedule", p.reschedule}};
    // The key is left out when there is no badge, and fromJson() reads a missing key as no badge.
    if (n.badgeNumber) j["badgeNumber"] = *n.badgeNumber;
    return j;
}

// One stored entry; false with `error` naming the first field that is wrong.
bool fromJson(const Json& j, PendingNotification& out, std::string& error) {
    if (!j.is_object()) {
        error = "is not an object";
        return false;
    }
    Notification& n = out.notification;
    auto text = [&](const char* key, std::string& v) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            error = cat("\"", key, "\" is missing or not a string");
            return false;
        }
        v = it->get<std::string>();
        return true;
    };
    auto id = j.find("id");
    auto time = j.find("deliveryTime");
    // The value is read as long long first, so a number too large for an int is refused instead of
    // being cut down by the cast below.
    if (id == j.end() || !id->is_number_integer() || id->get<long long>() < INT32_MIN ||
        id->get<long long>() > INT32_MAX) {
        error = "\"id\" is missing or not a whole number in the range of an int";
        return false;
    }
    if (time == j.end() || !time->is_number_integer()) {
        error = "\"deliveryTime\" is missing or not a whole number of seconds";
        return false;
    }
    n.id = static_cast<int>(id->get<long long>());
    n.deliveryTime = time->get<std::int64_t>();
    if (!text("title", n.title) || !text("body", n.body) || !text("group", n.group) ||
        !text("smallIcon", n.smallIcon) || !text("largeIcon", n.largeIcon))
        return false;
    if (auto b = j.find("badgeNumber"); b != j.end()) {
        if (!b->is_number_integer()) {
            error = "\"badgeNumber\" is not a whole number";
            return false;
        }
        n.badgeNumber = b->get<long>();
    }
    auto r = j.find("reschedule");
    // Unlike the fields above, a missing or non-boolean value does not reject the entry; it counts
    // as false.
    out.reschedule = r != j.end() && r->is_boolean() && r->get<bool>();
    return true;
}

}  // namespace

SystemEntry LocalNotifications::entry() { return systemEntry<LocalNotifications>("LocalNotifications"); }

LocalNotifications& LocalNotifications::get() {
    if (auto* s = Engine::current().system<LocalNotifications>()) return *s;
    missingSystem("LocalNotifications");
}

namespace {
// With no save folder the path is empty, which makes load() and save() return early, so the notes
// live in memory only.
std::string pendingFile(const Engine& e) {
    const std::string& dir = e.config().saveDir;
    return dir.empty() ? std::string() : (fs::path(dir) / kFileName).string();
}
}  // namespace

// The delegated constructor has already loaded the pending notes when the delivery is chosen. They
// are not handed over here but in the first afterLateUpdate() that finds them due.
LocalNotifications::LocalNotifications(Engine& e) : LocalNotifications(pendingFile(e)) {
    // Headless runs never reach the desktop; a window run does when the
    // desktop has a notification service.
    if (!e.config().headless && DesktopNotificationDelivery::sessionBusPresent()) {
        const char* path = std::getenv("PATH");
        const std::string name = e.app().productName.empty() ? "citybus" : e.app().productName;
        auto d = std::make_unique<DesktopNotificationDelivery>(path ? path : "", name);
        // If the program was not found, delivery_ stays null and due notes remain pending instead
        // of being tried and dropped.
        if (!d->program().empty()) setDelivery(std::move(d));
    }
}

LocalNotifications::LocalNotifications(std::string filePath) : path_(std::move(filePath)) { load(); }

LocalNotifications::~LocalNotifications() {
    // Catches changes made after the last endOfFrame().
    if (dirty_) save();
}

void LocalNotifications::initialize(std::vector<NotificationChannel> channels) {
    // Replaces the whole channel list, so pointers got earlier from channel() must not be kept
    // across this call.
    channels_ = std::move(channels);
    initialized_ = true;
}

const NotificationChannel* LocalNotifications::channel(const std::string& id) const {
    for (const auto& c : channels_)
        if (c.id == id) return &c;
    return nullptr;
}

std::optional<Notification> LocalNotifications::createNotification() const {
    if (!initialized_) return std::nullopt;
    return Notification{};
}

PendingNotification* LocalNotifications::schedule(const Notification& n) {
    if (!initialized_) return nullptr;
    pending_.push_back(PendingNotification{n, false});
    dirty_ = true;
    // pending_ is a std::list, so this pointer survives other notes being added or erased; a
    // vector would break it. Edits made through it do not set dirty_, so they reach the file only
    // with a save that happens after them.
    return &pending_.back();
}

void LocalNotifications::cancelAll() {
    if (!pending_.empty()) dirty_ = true;
    pending_.clear();
}

void LocalNotifications::afterLateUpdate() {
    if (!delivery_ || pending_.empty()) return;
    // Read once, so all notes of a pass are judged against the same time.
    const std::int64_t now = Engine::current().clock().utcNow();
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A note is due from its own second on: at now = 100, a note for 100 is delivered and one
        // for 101 waits.
        if (it->notification.deliveryTime > now) {
            ++it;
            continue;
        }
        if (!delivery_->deliver(it->notification, channel(it->notification.group)))
            Log::error(cat("notifications: note ", it->notification.id, " could not be shown; dropped"));
        // The note goes whether or not the delivery took it, so a failing one is not tried again
        // every frame. erase() returns the next entry, which is why the loop header has no
        // increment.
        it = pending_.erase(it);
        dirty_ = true;
    }
}

void LocalNotifications::endOfFrame() {
    if (dirty_) save();
}

void LocalNotifications::load() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined is treated like a missing
    // file.
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    Json doc;
    std::string problem;
    // Any parser fault (a number no double holds included) is damage, never a throw.
    const bool parsed = parseJson(s, "notifications.json", doc, problem);
    // The document is looked into only after a successful parse.
    if (parsed && (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()))
        problem = "it holds no \"pending\" list";
    if (!problem.empty()) {
        // Kept aside for a look, then replaced by an empty list.
        const std::string aside = path_ + ".damaged";
        fs::rename(path_, aside, ec);
        Log::error(cat("notifications: ", path_, ": ", problem, "; kept as ", aside,
                       " and started without pending notes"));
        // Makes the next endOfFrame() write a fresh file with the current list.
        dirty_ = true;
        return;
    }
    // Counts dropped entries too, so the logged number is the entry's position in the file.
    std::size_t index = 0;
    for (const Json& j : doc["pending"]) {
        PendingNotification p;
        std::string error;
        if (fromJson(j, p, error)) pending_.push_back(std::move(p));
        else {
            Log::error(cat("notifications: ", path_, ": pending entry ", index, ": ", error, "; dropped"));
            dirty_ = true;
        }
        ++index;
    }
}

void LocalNotifications::save() {
    // Cleared first and set again at the end on failure, so a failed write is tried again at the
    // next endOfFrame().
    dirty_ = false;
    if (path_.empty()) return;
    Json list = Json::array();
    for (const auto& p : pending_) list.push_back(toJson(p));
    const Json doc = {{"pending", list}};
    // Written beside and renamed over, so a crash mid-write leaves the old file whole.
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    bool ok = false;
    {
        // The inner block closes the stream before the rename. The flush comes before the state is
        // tested, since a full disk may show only when buffered text is written out.
        std::ofstream out(tmp, std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.flush();
        ok = static_cast<bool>(out);
    }
    if (ok) {
        fs::rename(tmp, path_, ec);
        ok = !ec;
    }
    // Logged for the first failure of a row only, because the retry comes every frame; a
    // successful write resets writeFailed_.
    if (!ok && !writeFailed_) Log::error(cat("notifications: cannot write ", path_, "; pending notes stay in memory"));
    writeFailed_ = !ok;
    if (!ok) dirty_ = true;
}

}  // namespace cb
