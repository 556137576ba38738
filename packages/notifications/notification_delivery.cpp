/*
 * Shows a note by starting notify-send as a child process and not waiting for it. The program is
 * looked up once, in the constructor; an empty result makes every deliver() fail. Started children
 * are remembered in children_ and collected by reap() at the next delivery or on destruction, so
 * the game is never held up by a slow one.
 */
#include "packages/notifications/notification_delivery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"

namespace cb {

DesktopNotificationDelivery::DesktopNotificationDelivery(const std::string& pathVariable, std::string appName)
    : program_(findOnPath("notify-send", pathVariable)), appName_(std::move(appName)) {}

DesktopNotificationDelivery::~DesktopNotificationDelivery() { reap(); }

bool DesktopNotificationDelivery::sessionBusPresent() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // Without the address variable, a "bus" entry in the runtime folder counts as a session bus.
    return run && *run && std::filesystem::exists(std::filesystem::path(run) / "bus", ec);
}

std::string DesktopNotificationDelivery::findOnPath(const std::string& name, const std::string& pathVariable) {
    std::stringstream dirs(pathVariable);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;  // an empty entry would mean the working folder: never searched
        const std::string candidate = (std::filesystem::path(dir) / name).string();
        struct stat st{};
        // Folders also pass the execute check, hence the test for a regular file.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> DesktopNotificationDelivery::arguments(const std::string& program, const std::string& appName,
                                                                const Notification& n,
                                                                const NotificationChannel* channel) {
    std::vector<std::string> args{program, "--app-name=" + appName};
    // A note whose group matches no channel arrives with a null channel and gets normal urgency.
    args.push_back(channel && channel->highPriority ? "--urgency=critical" : "--urgency=normal");
    if (!n.group.empty()) args.push_back("--category=" + n.group);
    args.push_back("--");
    args.push_back(n.title);
    args.push_back(n.body);
    return args;
}

bool DesktopNotificationDelivery::deliver(const Notification& n, const NotificationChannel* channel) {
    reap();
    if (program_.empty()) return false;
    const std::vector<std::string> args = arguments(program_, appName_, n, channel);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay alive and unchanged until execv.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        Log::error("notifications: cannot start notify-send (fork failed)");
        return false;
    }
    if (pid == 0) {
        // The child: no shell, the texts are plain arguments.
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
        }
        ::execv(program_.c_str(), argv.data());
        ::_exit(127);
    }
    children_.push_back(pid);
    // True means only that the child was started; its exit status is not looked at.
    return true;
}

void DesktopNotificationDelivery::reap() {
    // With WNOHANG, waitpid gives 0 while the child still runs, and that keeps it in the list. A
    // finished child gives its pid and an error gives -1; both are removed.
    std::erase_if(children_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace cb
