#include "name_claim.h"

#include "kernel_testing.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {

namespace {

// The user's directory for names: the session's runtime directory when there is one, else one
// in /tmp. Refused unless it is a real directory of this user that nobody else may enter.
int OpenUserDirectory() {
    const uid_t uid = ::geteuid();
    const std::string candidates[] = {
        "/run/user/" + std::to_string(uid) + "/quellor-names",
        "/tmp/quellor-names-" + std::to_string(uid),
    };
    for (const std::string& dir : candidates) {
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) continue;
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// Two independent 64-bit FNV-1a hashes of the name's UTF-16 units: a file name of fixed length
// for a name of any length.
std::string FileNameFor(const std::u16string& name) {
    std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    for (char16_t c : name) {
        for (unsigned byte : {static_cast<unsigned>(c & 0xFF), static_cast<unsigned>(c >> 8)}) {
            a = (a ^ byte) * 0x100000001b3ull;
            b = (b ^ (byte + 0x5A)) * 0x100000001b3ull;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "mutex-%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

bool Lock(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Whether `fd` is still the file the directory names: its last holder may have taken it away
// between our open and our lock.
bool StillNamed(int dirFd, const std::string& file, int fd) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Takes away the files of names nobody holds any more: a process that ended without giving its
// names up (killed, or one that keeps a name open to its end) leaves its file behind.
void SweepUnheld(int dirFd, const std::string& keep) {
    const int listFd = ::dup(dirFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.rfind("mutex-", 0) != 0 || file == keep) continue;
        const int fd = ::openat(dirFd, file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (Lock(fd, F_WRLCK, false) && StillNamed(dirFd, file, fd)) ::unlinkat(dirFd, file.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

std::shared_ptr<NameClaim> NameClaim::Make(const std::u16string& name, bool& existed) {
    const int dirFd = OpenUserDirectory();
    if (dirFd < 0) return nullptr;
    const std::string file = FileNameFor(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::openat(dirFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) break;
        // Alone with the file, the exclusive lock is ours: no other process holds the name. Else
        // a shared one joins the holders, once a first holder is done with its exclusive one.
        existed = !Lock(fd, F_WRLCK, false);
        if ((existed ? Lock(fd, F_RDLCK, true) : true) && StillNamed(dirFd, file, fd)) {
            // A record lock turns from exclusive to shared in one step: no other process can
            // take the name for new in between.
            if (existed || Lock(fd, F_RDLCK, false)) {
                if (!existed) SweepUnheld(dirFd, file);
                return std::make_shared<NameClaim>(dirFd, fd, file);
            }
        }
        ::close(fd);
    }
    ::close(dirFd);
    return nullptr;
}

namespace testing {

bool NameHasFile(const std::u16string& name) {
    const int dirFd = OpenUserDirectory();
    if (dirFd < 0) return false;
    struct stat st {};
    const bool exists = ::fstatat(dirFd, FileNameFor(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dirFd);
    return exists;
}

}  // namespace testing

NameClaim::~NameClaim() {
    // The exclusive lock comes only to the last holder; with it, nobody can be joining this
    // file, and whoever opens it meanwhile sees it gone once it has its lock.
    if (Lock(fd_, F_WRLCK, false) && StillNamed(dirFd_, file_, fd_)) ::unlinkat(dirFd_, file_.c_str(), 0);
    ::close(fd_);
    ::close(dirFd_);
}

}  // namespace kernel
