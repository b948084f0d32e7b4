// Starts a windowed program on the X display and measures it from outside, the same way for
// Quellor and for its yardstick:
//   - the time from fork and exec to the MapNotify of its first top-level window, and to the
//     first drawing into it (DAMAGE; the program's windows have no background the server would
//     paint, so the first damage is the program's own first frame);
//   - with --keys KEYS, once it is mapped, the window gets the input focus and the keys are
//     typed (xdotool), before it settles: "Tab Tab" moves the focus from the first control to
//     the third;
//   - with --wait-for FILE, once settled, it prints "ready yes" and waits until FILE exists, so
//     that a script can measure two programs over the same seconds, or count their
//     instructions meanwhile (callgrind_control);
//   - with --idle S, after --settle S: CPU time and wake-ups of every thread over S seconds;
//   - its resident memory (Rss, Pss, its anonymous part, private) once settled;
//   - in the order given, each --press KEYS: the keys go to the window through xdotool, and the
//     program is watched while its dialog blocks (from 50 ms after the log line "Affichage
//     bloqué" for --block-window S seconds); the press is over at the next "Raffraichissement
//     OK"; and each --type KEYS: the keys go to the window, and the log lines of the --quiet S
//     seconds after them are counted (none when an edit box has the focus and takes them);
//     with --pause S, the first of them comes S seconds after the rest, so that the focus
//     moving to this window falls outside the idle seconds of another program on the display;
//   - with --hold S, it is left running S seconds more before it is ended, so that its end does
//     not fall into the measurement of another program on the same display.
// --patience S is how long the window may take to be mapped and drawn, and the program to
// answer a press (30 s; far longer under valgrind). With --map-only the map is enough, and
// there is no drawn_ms: another program's window on the display may cover this one before its
// first frame (under valgrind, or on a loaded machine), and drawing into a covered window
// damages nothing.
// The measured process is the one that owns the window (_NET_WM_PID), which may be a
// descendant of the started one (a program run under strace). Its standard output is read
// through a pipe and copied to --log FILE at the end.
//
// CPU time comes from each thread's schedstat, in nanoseconds: utime and stime in
// /proc/<pid>/stat count 10 ms ticks, coarser than the idle figures themselves.
// Output: one "key value" line per figure.
//
//   window_probe [--patience S] [--map-only] [--keys KEYS] [--settle S] [--wait-for FILE]
//                [--idle S] [--server PID] [--press KEYS | --type KEYS]... [--block-window S]
//                [--quiet S] [--pause S] [--hold S] [--log FILE] -- program [arguments]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds given on the command line as a duration of the clock.
Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "window_probe: %s\n", why.c_str());
    std::exit(2);
}

// --- What /proc says of a process ------------------------------------------------------------

struct ThreadSample {
    std::string name;
    long long runNs = 0;      // time on a CPU
    long long voluntary = 0;  // times it went to sleep: each later wake-up is one of these
    long long involuntary = 0;
};

using Sample = std::map<int, ThreadSample>;  // by thread id

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long long StatusField(const std::string& status, const char* key) {
    const std::size_t at = status.find(key);
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + std::strlen(key));
}

Sample SampleOf(int pid) {
    Sample sample;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return sample;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = dir + "/" + e->d_name;
        ThreadSample t;
        t.name = ReadFile(task + "/comm");
        while (!t.name.empty() && (t.name.back() == '\n')) t.name.pop_back();
        for (char& c : t.name) {
            if (c == ' ' || c == ':' || c == ',') c = '_';
        }
        t.runNs = std::atoll(ReadFile(task + "/schedstat").c_str());
        const std::string status = ReadFile(task + "/status");
        t.voluntary = StatusField(status, "\nvoluntary_ctxt_switches:");
        t.involuntary = StatusField(status, "\nnonvoluntary_ctxt_switches:");
        sample[std::atoi(e->d_name)] = t;
    }
    closedir(d);
    return sample;
}

// utime + stime of the whole process, in clock ticks.
long long StatTicks(int pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string f;
    long long ticks = 0;
    for (int i = 3; fields >> f; ++i) {  // field 3 is the state
        if (i == 14 || i == 15) ticks += std::atoll(f.c_str());
        if (i == 15) break;
    }
    return ticks;
}

int ParentOf(int pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos ? 0 : std::atoi(stat.c_str() + end + 4);
}

bool IsSameOrDescendant(int pid, int ancestor) {
    for (int p = pid; p > 1; p = ParentOf(p)) {
        if (p == ancestor) return true;
    }
    return false;
}

double CpuMs(const Sample& sample) {
    long long ns = 0;
    for (const auto& [tid, t] : sample) ns += t.runNs;
    return ns / 1e6;
}

// Prints the change from `before` to `after`: totals, then each thread.
void PrintDelta(const char* what, const Sample& before, const Sample& after, double seconds) {
    long long ns = 0, wakes = 0, preempted = 0;
    std::string threads;
    for (const auto& [tid, a] : after) {
        auto b = before.find(tid);
        const ThreadSample zero;
        const ThreadSample& s = b == before.end() ? zero : b->second;
        const long long dns = a.runNs - s.runNs;
        const long long dv = a.voluntary - s.voluntary;
        ns += dns;
        wakes += dv;
        preempted += a.involuntary - s.involuntary;
        char one[160];
        std::snprintf(one, sizeof one, "%s%s:%lld/%.3fms", threads.empty() ? "" : " ",
                      a.name.c_str(), dv, dns / 1e6);
        threads += one;
    }
    std::printf("%s_seconds %.3f\n", what, seconds);
    std::printf("%s_cpu_ms %.3f\n", what, ns / 1e6);
    std::printf("%s_wakeups %lld\n", what, wakes);
    std::printf("%s_preempted %lld\n", what, preempted);
    std::printf("%s_threads %s\n", what, threads.c_str());
}

void PrintMemory(int pid) {
    const std::string rollup = ReadFile("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::printf("rss_kib %lld\n", StatusField(rollup, "\nRss:"));
    std::printf("pss_kib %lld\n", StatusField(rollup, "\nPss:"));
    std::printf("pss_anon_kib %lld\n", StatusField(rollup, "\nPss_Anon:"));
    std::printf("private_kib %lld\n",
                StatusField(rollup, "\nPrivate_Clean:") + StatusField(rollup, "\nPrivate_Dirty:"));
}

// --- The program's standard output ----------------------------------------------------------

class Output {
public:
    explicit Output(int fd) : fd_(fd) {}

    // Reads what comes until `until`, or until `line` has been seen `count` times in all.
    // False if the time ran out first.
    bool ReadUntil(Clock::time_point until, const std::string& line = {}, int count = 0) {
        for (;;) {
            if (count > 0 && Count(line) >= count) return true;
            const auto now = Clock::now();
            if (now >= until) return count == 0;
            pollfd p{fd_, POLLIN, 0};
            const int ms =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
            if (fd_ < 0 || poll(&p, 1, ms) <= 0) {
                if (fd_ < 0) usleep(static_cast<useconds_t>(ms) * 1000);
                continue;
            }
            char buf[4096];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0) {
                text_.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                close(fd_);
                fd_ = -1;
            }
        }
    }

    int Count(const std::string& line) const {
        int n = 0;
        for (std::size_t at = 0; (at = text_.find(line, at)) != std::string::npos;
             at += line.size()) {
            if (at == 0 || text_[at - 1] == '\n') ++n;
        }
        return n;
    }

    void DrainToEnd() {
        while (fd_ >= 0) ReadUntil(Clock::now() + std::chrono::seconds(1));
    }

    const std::string& Text() const { return text_; }

private:
    int fd_;
    std::string text_;
};

// --- X ----------------------------------------------------------------------------------------

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int WindowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmPid) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    int pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4) {
        pid = static_cast<int>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
}

int Run(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Gives the window the input focus and types the keys: false if xdotool failed.
bool Type(xcb_window_t window, const std::string& keys) {
    char id[16];
    std::snprintf(id, sizeof id, "%u", window);
    if (Run({"xdotool", "windowfocus", "--sync", id}) != 0) return false;
    std::vector<std::string> key = {"xdotool", "key", "--delay", "30"};
    for (const std::string& k : Words(keys)) key.push_back(k);
    return Run(key) == 0;
}

// One --press (the dialog is expected to block) or --type (no log line is expected).
struct Step {
    std::string keys;
    bool blocks;
};

}  // namespace

int main(int argc, char** argv) {
    double settle = 2, idle = 0, blockWindow = 1.5, hold = 0, patience = 30, quiet = 1, pause = 0;
    int server = 0;
    bool mapOnly = false;
    std::vector<Step> steps;
    std::string keys, waitFor, logPath;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string a = argv[first];
        auto value = [&]() -> std::string {
            if (first + 1 >= argc) Fail("missing value after " + a);
            return argv[++first];
        };
        if (a == "--") {
            ++first;
            break;
        }
        if (a == "--settle")
            settle = std::atof(value().c_str());
        else if (a == "--idle")
            idle = std::atof(value().c_str());
        else if (a == "--server")
            server = std::atoi(value().c_str());
        else if (a == "--press")
            steps.push_back({value(), true});
        else if (a == "--type")
            steps.push_back({value(), false});
        else if (a == "--quiet")
            quiet = std::atof(value().c_str());
        else if (a == "--pause")
            pause = std::atof(value().c_str());
        else if (a == "--keys")
            keys = value();
        else if (a == "--wait-for")
            waitFor = value();
        else if (a == "--patience")
            patience = std::atof(value().c_str());
        else if (a == "--map-only")
            mapOnly = true;
        else if (a == "--block-window")
            blockWindow = std::atof(value().c_str());
        else if (a == "--hold")
            hold = std::atof(value().c_str());
        else if (a == "--log")
            logPath = value();
        else
            Fail("unknown option " + a);
    }
    if (first >= argc) Fail("usage: window_probe [options] -- program [arguments]");

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) Fail("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmPid = Atom(c, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the mask is in force before the program starts.
    if (xcb_generic_error_t* e = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(e);
        Fail("cannot watch the root window");
    }

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || !damage->present) Fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) Fail("pipe");
    const int xfd = xcb_get_file_descriptor(c);

    const auto started = Clock::now();
    const pid_t child = fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
        setpgid(0, 0);
        dup2(out[1], 1);
        close(xfd);
        execvp(argv[first], argv + first);
        std::perror("window_probe: exec");
        _exit(127);
    }
    setpgid(child, child);
    close(out[1]);
    Output output(out[0]);

    auto stop = [&] {
        kill(-child, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(child, nullptr, WNOHANG) == child) return;
            usleep(10000);
        }
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    };
    auto fail = [&](const std::string& why) {
        stop();
        Fail(why);
    };

    // The first top-level window of the program (or of a descendant) to be mapped. Every new
    // top-level window is watched for damage from its creation, before anything can draw.
    xcb_window_t window = 0;
    int owner = 0;
    std::map<xcb_window_t, Clock::time_point> firstDamage;
    std::optional<Clock::time_point> mapped;
    double cpuAtMap = 0, cpuAtDrawn = 0;
    const auto giveUp = started + Seconds(patience);
    while (window == 0 || (!mapOnly && !firstDamage.count(window))) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (e == nullptr) {
            if (xcb_connection_has_error(c)) fail("lost the display");
            if (Clock::now() >= giveUp) fail("no window mapped and drawn in time (--patience)");
            if (waitpid(child, nullptr, WNOHANG) == child)
                Fail("the program ended without a window");
            pollfd p{xfd, POLLIN, 0};
            poll(&p, 1, 20);
            continue;
        }
        const auto seen = Clock::now();
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (n->parent == root && !n->override_redirect) {
                xcb_damage_create(c, xcb_generate_id(c), n->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(c);
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (firstDamage.emplace(d->drawable, seen).second && d->drawable == window)
                cpuAtDrawn = CpuMs(SampleOf(owner));
        } else if (type == XCB_MAP_NOTIFY && window == 0) {
            auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (m->event == root && !m->override_redirect) {
                const int pid = WindowPid(c, m->window, netWmPid);
                if (pid > 0 && IsSameOrDescendant(pid, child)) {
                    window = m->window;
                    owner = pid;
                    mapped = seen;
                    cpuAtMap = CpuMs(SampleOf(pid));
                    firstDamage.erase(window);  // only drawing once it is on the screen counts
                }
            }
        }
        std::free(e);
    }
    std::printf("mapped_ms %.2f\n", Ms(*mapped - started));
    // CPU time of the program's threads by then: less at the mercy of other users of the machine.
    std::printf("mapped_cpu_ms %.2f\n", cpuAtMap);
    if (!mapOnly) {
        std::printf("drawn_ms %.2f\n", Ms(firstDamage[window] - started));
        std::printf("drawn_cpu_ms %.2f\n", cpuAtDrawn);
    }
    std::printf("pid %d\nwindow 0x%x\n", owner, window);
    std::fflush(stdout);

    if (!keys.empty() && !Type(window, keys)) fail("xdotool failed to type " + keys);
    output.ReadUntil(Clock::now() + Seconds(settle));
    if (!waitFor.empty()) {
        std::printf("ready yes\n");
        std::fflush(stdout);
        while (access(waitFor.c_str(), F_OK) != 0) {
            if (waitpid(child, nullptr, WNOHANG) == child) Fail("the program ended while waiting");
            output.ReadUntil(Clock::now() + std::chrono::milliseconds(10));
        }
    }
    if (idle > 0) {
        const Sample before = SampleOf(owner);
        const long long ticksBefore = StatTicks(owner);
        const Sample serverBefore = server ? SampleOf(server) : Sample{};
        const auto from = Clock::now();
        output.ReadUntil(from + Seconds(idle));
        const Sample after = SampleOf(owner);
        const Sample serverAfter = server ? SampleOf(server) : Sample{};
        const double seconds = Ms(Clock::now() - from) / 1000;
        const long long ticks = StatTicks(owner) - ticksBefore;
        PrintDelta("idle", before, after, seconds);
        std::printf("idle_stat_ms %lld\n", ticks * 1000 / sysconf(_SC_CLK_TCK));
        if (server) PrintDelta("server", serverBefore, serverAfter, seconds);
    }
    PrintMemory(owner);

    const std::string blocked = "Affichage bloqu\xe9\n";
    const std::string refreshed = "Raffraichissement OK\n";
    const auto lines = [&] {
        return static_cast<int>(std::count(output.Text().begin(), output.Text().end(), '\n'));
    };
    int presses = 0, types = 0;
    if (!steps.empty()) output.ReadUntil(Clock::now() + Seconds(pause));
    for (const Step& step : steps) {
        const int blocks = output.Count(blocked);
        const int refreshes = output.Count(refreshed);
        const int linesBefore = lines();
        if (!Type(window, step.keys)) fail("xdotool failed to type " + step.keys);
        if (!step.blocks) {
            output.ReadUntil(Clock::now() + Seconds(quiet));
            std::printf("type%d_log_lines %d\n", ++types, lines() - linesBefore);
            continue;
        }
        if (!output.ReadUntil(Clock::now() + Seconds(patience), blocked, blocks + 1))
            fail("no \"Affichage bloqu\xe9\" after the press");
        // Time to go to sleep: that sleep began before the window and is not counted.
        output.ReadUntil(Clock::now() + std::chrono::milliseconds(50));
        const Sample before = SampleOf(owner);
        const auto from = Clock::now();
        output.ReadUntil(from + Seconds(blockWindow));
        const Sample after = SampleOf(owner);
        const double seconds = Ms(Clock::now() - from) / 1000;
        const bool stillBlocked = output.Count(refreshed) == refreshes;
        if (!output.ReadUntil(Clock::now() + Seconds(patience), refreshed, refreshes + 1))
            fail("no \"Raffraichissement OK\" after the press");
        const std::string what = "block" + std::to_string(++presses);
        PrintDelta(what.c_str(), before, after, seconds);
        std::printf("%s_whole %s\n", what.c_str(), stillBlocked ? "yes" : "no");
    }

    output.ReadUntil(Clock::now() + Seconds(hold));
    stop();
    output.DrainToEnd();
    if (!logPath.empty()) {
        std::ofstream log(logPath, std::ios::binary);
        log << output.Text();
    }
    std::printf("log_lines %d\n", lines());
    xcb_disconnect(c);
    return 0;
}
